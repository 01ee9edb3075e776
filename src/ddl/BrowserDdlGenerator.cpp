// SPDX-License-Identifier: GPL-3.0-or-later
#include "ddl/BrowserDdlGenerator.h"

#include "ddl/createObject.h"

namespace ddl {

namespace {

// Adapts the createObject generator to the schema browser's DdlGenerator interface, so the browser
// can ask for DDL text without depending on that class. A request arrives through the interface,
// goes with its arguments unchanged to the one generator held here, and the text comes back
// through the caller's str. Nothing is caught or checked on the way, so an exception from the
// generator reaches the browser as it was thrown. The factory at the end is the way in, since the
// class itself is local to this source.
class CreateObjectForBrowser final : public browser::DdlGenerator {
public:
    using Conn = db::ConnectionPtr;

    void crTableStr(const QString& s, const QString& n, QString& str, const Conn& c, const QString& flag) const override
    {
        m_generator.crTableStr(s, n, str, c, flag);
    }
    void crIndexStr(const QString& s, const QString& n, QString& str, const Conn& c, const QString& flag) const override
    {
        m_generator.crIndexStr(s, n, str, c, flag);
    }
    void crPKConstraintStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crPKConstraintStr(s, n, str, c);
    }
    void crUKConstraintStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crUKConstraintStr(s, n, str, c);
    }
    void crFKConstraintStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crFKConstraintStr(s, n, str, c);
    }
    void crTableGrant(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crTableGrant(s, n, str, c);
    }
    void crViewStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crViewStr(s, n, str, c);
    }
    void crFunctionStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crFunctionStr(s, n, str, c);
    }
    void crProcedureStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crProcedureStr(s, n, str, c);
    }
    void crPackageStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crPackageStr(s, n, str, c);
    }
    void crTriggerStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crTriggerStr(s, n, str, c);
    }
    void crTypeStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crTypeStr(s, n, str, c);
    }
    void crSequenceStr(const QString& s, const QString& n, QString& str, const Conn& c) const override
    {
        m_generator.crSequenceStr(s, n, str, c);
    }
    // Here the object type comes first, ahead of the two names, and all three are QString, so
    // swapping them would still compile.
    void crMDObjectSchema(const QString& type, const QString& s, const QString& n, QString& str,
                          const Conn& c) const override
    {
        m_generator.crMDObjectSchema(type, s, n, str, c);
    }

private:
    // Held by value and not mutable, so the const overrides can call only const methods of
    // createObject.
    createObject m_generator;
};

} // namespace

// Each call makes a new adapter with its own generator; callers share one only by copying the
// pointer.
std::shared_ptr<const browser::DdlGenerator> browserDdlGenerator()
{
    return std::make_shared<CreateObjectForBrowser>();
}

} // namespace ddl

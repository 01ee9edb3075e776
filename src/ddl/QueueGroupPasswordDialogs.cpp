// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueueGroupPasswordDialogs.h"

#include "DialogSql.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace ddl {

namespace {

// Turns what the user enters in three dialogs into statements that create a queue, create a
// resource consumer group or change a user's password. Each buildStatement quotes its inputs
// through the DialogSql helpers, which throw Refusal for a text that cannot be used; some missing
// inputs are answered with a message and an empty optional instead. In the queue dialog the picked
// schema decides which queue tables are listed, and the queue type decides which controls are
// enabled. The consumer group dialog also replaces execute, because its block has to run between
// others that open and close the resource manager's pending area.
const QString queueSchemasSql = QStringLiteral("SELECT username from sys.all_users order by username ASC");
const QString queueTablesSql =
    QStringLiteral("Select queue_table from sys.all_queue_tables where owner = :owner order by 1 ASC");
const QString passwordUsersSql = QStringLiteral("SELECT username from SYS.all_users order by username ASC");

// The resource manager collects changes in a pending area and applies them on submit. These blocks
// therefore surround the create call: clear and create run before it, validate and submit after
// it.
const QString clearPendingArea =
    QStringLiteral("BEGIN \r\n dbms_resource_manager.clear_pending_area; \r\n end; ");
const QString createPendingArea =
    QStringLiteral("BEGIN \r\n dbms_resource_manager.create_pending_area; \r\n end; ");
const QString validatePendingArea =
    QStringLiteral("BEGIN  dbms_resource_manager.validate_pending_area; \r\n end; ");
const QString submitPendingArea = QStringLiteral("BEGIN  dbms_resource_manager.submit_pending_area; \r\n end; ");

// The position of a unit is its meaning: inSeconds looks up the factor by the combo's index, so
// this list and its factors must keep the same order and length.
const QStringList timeUnits = {QStringLiteral("Sec"), QStringLiteral("Min"), QStringLiteral("Hour"),
                               QStringLiteral("Day")};

// The combo starts with nothing selected, which inSeconds reads as seconds.
QComboBox* unitCombo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(timeUnits);
    combo->setCurrentIndex(-1);
    return combo;
}

// An empty number box becomes "0", in the dialog as well.
QString numberOrZero(QLineEdit& box, const QString& what)
{
    // Only a truly empty box counts as zero. One holding just blanks goes on to sqlInteger, which
    // refuses it.
    if (box.text().isEmpty())
        box.setText(QStringLiteral("0"));
    // No sign is accepted, so -1 cannot be typed as a retention time; it comes only from the
    // Forever box.
    return sqlInteger(box.text(), what);
}

// The queue package takes delays and retention in seconds; no unit chosen means seconds.
QString inSeconds(const QString& number, const QComboBox& unit, const QString& what)
{
    // Factors for Sec, Min, Hour and Day: 2 with Hour chosen gives 2 * 3600 = 7200.
    static const qint64 factors[] = {1, 60, 3600, 86400};
    const int index = unit.currentIndex();
    bool ok = false;
    // sqlInteger lets through digits of any length, so the conversion can still fail; ok is then
    // false and the value is refused below.
    const qint64 value = number.toLongLong(&ok);
    const qint64 factor = index < 0 ? 1 : factors[index];
    // Dividing the limit instead of multiplying the value keeps the test itself from overflowing.
    // With Day the largest number accepted is 106751991167300.
    if (!ok || value > std::numeric_limits<qint64>::max() / factor)
        throw Refusal(QCoreApplication::translate("ddl::frmCreateQueue", "%1 is too large.").arg(what));
    return QString::number(value * factor);
}

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

// Controls created without a parent get one when they are added to the layout of their group box.
// No queue type and no start option is checked at first, so buildStatement has to ask for the
// type.
frmCreateQueue::frmCreateQueue(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCreateQueue"), tr("Create Queue"), parent)
    , cmbSchema(named(new QComboBox(this), QStringLiteral("cmbSchema")))
    , txtQueue(named(new QLineEdit(this), QStringLiteral("txtQueue")))
    , cmbQueueTable(named(new QComboBox(this), QStringLiteral("cmbQueueTable")))
    , txtComment(named(new QLineEdit(this), QStringLiteral("txtComment")))
    , optNormal(named(new QRadioButton(tr("Normal")), QStringLiteral("optQtype0")))
    , optException(named(new QRadioButton(tr("Exception")), QStringLiteral("optQtype1")))
    , optNonPersistent(named(new QRadioButton(tr("Non-persistent")), QStringLiteral("optQtype2")))
    , txtAttempt(named(new QLineEdit, QStringLiteral("txtAttempt")))
    , txtDelay(named(new QLineEdit, QStringLiteral("txtDelay")))
    , cmbTimeGrain(unitCombo(this, QStringLiteral("cmbTimeGrain")))
    , txtMessageRetention(named(new QLineEdit, QStringLiteral("txtMessageRetention")))
    , cmbMessageTime(unitCombo(this, QStringLiteral("cmbMessageTime")))
    , chkForever(named(new QCheckBox(tr("Forever")), QStringLiteral("chkForever")))
{
    auto* form = new QFormLayout;
    form->addRow(tr("Schema"), cmbSchema);
    form->addRow(tr("Queue Name"), txtQueue);
    form->addRow(tr("Queue Table"), cmbQueueTable);
    form->addRow(tr("Comment"), txtComment);

    auto* details = new QGroupBox(tr("Queue Details"), this);
    auto* detailsLayout = new QVBoxLayout(details);
    auto* type = new QGroupBox(tr("Type"));
    auto* typeLayout = new QHBoxLayout(type);
    for (QRadioButton* option : {optNormal, optException, optNonPersistent}) {
        typeLayout->addWidget(option);
        // The clicked signal comes from the user's click and not from setChecked, so until a type
        // is clicked the controls stay as they were built.
        connect(option, &QRadioButton::clicked, this, &frmCreateQueue::on_optQtype_clicked);
    }
    auto* attempts = new QGroupBox(tr("Attempts"));
    auto* attemptsForm = new QFormLayout(attempts);
    attemptsForm->addRow(tr("Maximum attempts"), txtAttempt);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(txtDelay);
    delayRow->addWidget(cmbTimeGrain);
    attemptsForm->addRow(tr("Delay"), delayRow);
    auto* retention = new QGroupBox(tr("Message Retention"));
    auto* retentionForm = new QFormLayout(retention);
    auto* retentionRow = new QHBoxLayout;
    retentionRow->addWidget(txtMessageRetention);
    retentionRow->addWidget(cmbMessageTime);
    retentionForm->addRow(tr("Retention time"), retentionRow);
    retentionForm->addRow(chkForever);
    detailsLayout->addWidget(type);
    detailsLayout->addWidget(attempts);
    detailsLayout->addWidget(retention);
    // The order of this loop fixes the indexes in queueStates: 0 and 1 for Enqueue, 2 and 3 for
    // Dequeue. startQueue relies on it. Each pair has a group box as its parent, so choosing in
    // one pair leaves the other alone.
    for (const auto& [caption, name] : {std::pair{tr("Enqueue"), QStringLiteral("optEnqueue")},
                                        std::pair{tr("Dequeue"), QStringLiteral("optDequeue")}}) {
        auto* box = new QGroupBox(caption);
        auto* boxLayout = new QHBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto* option = named(new QRadioButton(i == 0 ? tr("Enabled") : tr("Disabled")), name + QString::number(i));
            boxLayout->addWidget(option);
            queueStates.append(option);
        }
        detailsLayout->addWidget(box);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(details);
    layout->addLayout(okCancelRow());
    // The activated signal is sent only for a choice by the user, so filling the combo in load
    // does not query the queue tables.
    connect(cmbSchema, &QComboBox::activated, this, &frmCreateQueue::on_cmbSchema_activated);
    connect(chkForever, &QCheckBox::clicked, this, &frmCreateQueue::on_chkForever_clicked);
}

void frmCreateQueue::load()
{
    fillCombo(*cmbSchema, queueSchemasSql);
}

void frmCreateQueue::on_cmbSchema_activated(int index)
{
    // The list is replaced for each schema picked, as buildStatement puts the queue and its table
    // under the same schema.
    fillCombo(*cmbQueueTable, queueTablesSql, {{QStringLiteral("owner"), cmbSchema->itemText(index)}});
}

void frmCreateQueue::on_chkForever_clicked()
{
    // Disabling keeps the typed number and unit in place, so they are still there when Forever is
    // unchecked again.
    const bool limited = !chkForever->isChecked();
    txtMessageRetention->setEnabled(limited);
    cmbMessageTime->setEnabled(limited);
}

// Only a normal queue can be started from this dialog, and a non-persistent one is created without
// attempts, delay or retention, so the controls that do not apply are disabled. Their checks and
// texts are kept.
void frmCreateQueue::on_optQtype_clicked()
{
    for (QRadioButton* option : queueStates)
        option->setEnabled(optNormal->isChecked());
    const bool persistent = !optNonPersistent->isChecked();
    // The list's type is spelled out because the controls have different classes, from which no
    // common element type could be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{txtAttempt, txtDelay, cmbTimeGrain, txtMessageRetention,
                                                            cmbMessageTime, chkForever})
        control->setEnabled(persistent);
}

// The type is checked first, then the numbers, then the names, so the first input that fails
// decides the message. The result is one anonymous block that creates the queue and, where chosen,
// starts it.
std::optional<QString> frmCreateQueue::buildStatement()
{
    if (!optNormal->isChecked() && !optException->isChecked() && !optNonPersistent->isChecked()) {
        showMessage(tr("Please choose the queue type"));
        return std::nullopt;
    }
    const QString attempts = numberOrZero(*txtAttempt, tr("Maximum attempts"));
    const QString delay = inSeconds(numberOrZero(*txtDelay, tr("Delay")), *cmbTimeGrain, tr("Delay"));
    const QString retentionTime =
        inSeconds(numberOrZero(*txtMessageRetention, tr("Retention time")), *cmbMessageTime, tr("Retention time"));
    const QString schema = pickedName(*cmbSchema, tr("schema"));
    // Quoting happens in two layers: each name is made an identifier first, then the joined
    // owner.name becomes one string literal. The text includes the parameter name and serves as
    // the first argument of the create and start calls alike.
    const QString queueName = QStringLiteral(" queue_name => ")
                              + sqlString(schema + u'.' + sqlName(txtQueue->text(), tr("queue name")));
    const QString comment = QStringLiteral(" comment => ") + sqlString(txtComment->text());
    // create_np_queue takes no queue table, retry or retention arguments, so this branch returns
    // before the table is read.
    if (optNonPersistent->isChecked())
        return QStringLiteral(" begin \r\n dbms_aqadm.create_np_queue( ") + queueName
               + QStringLiteral(", multiple_consumers => FALSE ,") + comment + QStringLiteral(");") + QStringLiteral(" END; ");
    // The non-persistent type has already returned, so a queue that is not normal here is an
    // exception queue.
    const QString queueType = optNormal->isChecked() ? QStringLiteral(" queue_type => dbms_aqadm.normal_queue ")
                                                     : QStringLiteral(" queue_type => dbms_aqadm.exception_queue ");
    // A retention time of -1 keeps messages without limit; Forever takes precedence over a number
    // left in the box.
    const QString retention = chkForever->isChecked()
                                  ? QStringLiteral(" retention_time => '-1' ")
                                  : QStringLiteral(" retention_time => ") + sqlString(retentionTime);
    // Numbers are passed as string literals, which PL/SQL converts. With 5 attempts, a delay of 2
    // Min and a retention of 1 Day the arguments are max_retries '5', retry_delay '120' and
    // retention_time '86400'. The start call follows in the same block, so it is reached only when
    // create_queue raised no error.
    return QStringLiteral(" begin \r\n dbms_aqadm.create_queue( ") + queueName + u','
           + QStringLiteral(" queue_table => ") + sqlString(schema + u'.' + pickedName(*cmbQueueTable, tr("queue table")))
           + u',' + queueType + u',' + QStringLiteral(" max_retries => ") + sqlString(attempts) + u','
           + QStringLiteral(" retry_delay => ") + sqlString(delay) + u',' + retention + u',' + comment
           + QStringLiteral(");") + startQueue(queueName) + QStringLiteral(" END; ");
}

// A queue is created stopped; the Enqueue and Dequeue choices start it for either or both.
QString frmCreateQueue::startQueue(const QString& queueName) const
{
    // A button keeps its check while disabled, so a choice made before switching to an exception
    // queue must not count; hence both tests.
    const bool enqueue = queueStates[0]->isEnabled() && queueStates[0]->isChecked();
    const bool dequeue = queueStates[2]->isEnabled() && queueStates[2]->isChecked();
    // With neither enabled there is nothing to start, and the block only creates the queue.
    if (!enqueue && !dequeue)
        return {};
    return QStringLiteral(" \r\n dbms_aqadm.start_queue(") + queueName + QStringLiteral(", enqueue => ")
           + trueOrFalse(enqueue) + QStringLiteral(", dequeue => ") + trueOrFalse(dequeue) + QStringLiteral(");");
}

frmCreateCG::frmCreateCG(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCreateCG"), tr("Create Consumer Group"), parent)
    , txtCG(named(new QLineEdit(this), QStringLiteral("txtCG")))
    , txtComment(named(new QLineEdit(this), QStringLiteral("txtComment")))
    , cmbCG(named(new QComboBox(this), QStringLiteral("cmbCG")))
    , chkValidateSubmitPending(
          named(new QCheckBox(tr("Validate and Submit Pending Area"), this), QStringLiteral("chkValidateSubmitPending")))
{
    cmbCG->addItems({QStringLiteral("ROUND-ROBIN"), QStringLiteral("RUN-TO-COMPLETION")});
    // With nothing selected, buildStatement uses ROUND-ROBIN.
    cmbCG->setCurrentIndex(-1);
    chkValidateSubmitPending->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Consumer Group Name"), txtCG);
    form->addRow(tr("Comment"), txtComment);
    form->addRow(tr("CPU Method"), cmbCG);
    form->addRow(chkValidateSubmitPending);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
}

// Builds only the middle block; execute adds the pending area calls around it. The arguments are
// positional, so name, comment and CPU method must stay in this order. The name is passed as a
// string literal just as typed, not read through sqlName.
std::optional<QString> frmCreateCG::buildStatement()
{
    if (txtCG->text().trimmed().isEmpty()) {
        platform::ui::msgBox(this, tr("Consumer Group Name cannot be empty"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, tr("Tavik Message"));
        return std::nullopt;
    }
    const QString method = cmbCG->currentIndex() < 0 ? QStringLiteral("ROUND-ROBIN") : cmbCG->currentText();
    return QStringLiteral("BEGIN \r\n dbms_resource_manager.create_consumer_group( ") + sqlString(txtCG->text())
           + u',' + sqlString(txtComment->text()) + u',' + sqlString(method) + QStringLiteral(" ); \r\n end;");
}

void frmCreateCG::execute(db::Connection& connection, const QString& statement)
{
    // Clearing comes first because create_pending_area fails while an earlier pending area is
    // still open.
    QStringList blocks = {clearPendingArea, createPendingArea, statement};
    // Without these two blocks the new group stays in the pending area and takes effect only once
    // that is submitted.
    if (chkValidateSubmitPending->isChecked())
        blocks << validatePendingArea << submitPendingArea;
    try {
        for (const QString& block : blocks)
            connection.execute(block);
    } catch (const std::exception&) {
        // Discard what the failed run left pending; its own failure is the one to report.
        connection.execute(clearPendingArea);
        // Rethrows the original exception with its type intact, so the caller learns which failure
        // stopped the run.
        throw;
    }
}

frmChangePwd::frmChangePwd(QWidget* parent)
    : CreateDialog(QStringLiteral("frmChangePwd"), tr("Change Password"), parent)
    , cmbSchema(named(new QComboBox(this), QStringLiteral("cmbSchema")))
    , txtPwd(named(new QLineEdit(this), QStringLiteral("txtPwd")))
{
    txtPwd->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(tr("User"), cmbSchema);
    form->addRow(tr("New Password"), txtPwd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
}

void frmChangePwd::load()
{
    fillCombo(*cmbSchema, passwordUsersSql);
    // Sorts the filled list by its text in the client, whatever order the database's own sort
    // rules gave.
    cmbSchema->model()->sort(0);
    // A combo selects its first entry when it is filled, so the selection is cleared last;
    // otherwise the first user would look chosen.
    cmbSchema->setCurrentIndex(-1);
}

std::optional<QString> frmChangePwd::buildStatement()
{
    // ALTER USER is DDL and takes no bind values, so user and password have to stand in the text
    // itself. The double quotes keep the password's case, and quotedPassword refuses one that
    // would end them early.
    return QStringLiteral("ALTER user ") + pickedName(*cmbSchema, tr("user")) + QStringLiteral(" identified by ")
           + quotedPassword(txtPwd->text());
}

} // namespace ddl

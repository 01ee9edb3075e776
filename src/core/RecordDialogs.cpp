// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecordDialogs.h"

namespace Module1 {

namespace {

// Keeps one replaceable provider in a function-local static, built on first use;
// setSharedFieldText swaps it, and sharedFieldText calls it or gives nullptr while it is empty.
FieldTextProvider& fieldTextProvider()
{
    static FieldTextProvider provider;
    return provider;
}

} // namespace

void setSharedFieldText(FieldTextProvider provider)
{
    fieldTextProvider() = std::move(provider);
}

FieldTextDialog* sharedFieldText(bool create)
{
    const FieldTextProvider& provider = fieldTextProvider();
    return provider ? provider(create) : nullptr;
}

} // namespace Module1

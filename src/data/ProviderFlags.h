#pragma once

#include <QFlags>
#include <QStringList>

namespace orvex::data {

class DataSet;

// How a field takes part in the statements that write a cached dataset back:
// Update - written by the generated INSERT and UPDATE;
// Where  - compared (with its value as read) in the WHERE clause that finds the row;
// Key    - part of the row's key (kept by refresh to find the row again).
// A new field has {Update, Where}.
enum class ProviderFlag { Update = 0x1, Where = 0x2, Key = 0x4 };
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

// Every field named in keys gets exactly {Update, Where, Key}; every other
// field loses Where and keeps its other flags. Throws DataSetError for a name
// the dataset does not have.
void SetFlagKey(DataSet &dataSet, const QStringList &keys);

// Each named field gets exactly `flags` and is no longer required. The empty
// set keeps computed or joined columns out of every generated statement.
void SetFlagField(DataSet &dataSet, const QStringList &fields, ProviderFlags flags);

} // namespace orvex::data

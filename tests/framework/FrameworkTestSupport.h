#pragma once

#include "data/Connection.h"
#include "data/DataSet.h"

#include <QApplication>
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace orvex::test {

// Shows a window and makes it the active one, so focus changes send their
// events as they do for a user (the offscreen platform activates at once).
inline void activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
}

// A dataset held in memory (no statement, no update table): posts change
// only the cache.
class MemoryTable {
public:
    explicit MemoryTable(const std::vector<std::pair<QString, QMetaType::Type>> &fields)
        : dataSet(connection)
    {
        for (const auto &[name, type] : fields)
            dataSet.addField(name, QMetaType(type));
        dataSet.createDataSet();
    }
    void add(const QVariantList &values)
    {
        dataSet.append();
        for (int i = 0; i < values.size(); ++i)
            dataSet.field(i).setValue(values[i]);
        dataSet.post();
    }

    data::Connection connection; // never opened
    data::DataSet dataSet;
};

} // namespace orvex::test

/*
 * Mirrors one field's display text in a label; its FieldLink calls back whenever the text has to
 * be read again.
 */
#include "DBLabel.h"

#include "FieldLink.h"
#include "data/DataSet.h"
#include "data/Field.h"

namespace orvex {

DBLabel::DBLabel(QWidget *parent)
    : QLabel(parent)
    , m_link(new FieldLink(this))
{
    setTextFormat(Qt::PlainText);
    // An empty dataset that is being edited still counts as having a record. Without a field or
    // record the label goes blank.
    m_link->OnDataChange = [this] {
        data::Field *f = m_link->field();
        const bool hasRecord = f && (m_link->dataSet()->isEditing() || !m_link->dataSet()->isEmpty());
        setText(hasRecord ? f->displayText() : QString());
    };
}

void DBLabel::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

data::DataSet *DBLabel::dataSet() const
{
    return m_link->dataSet();
}

QString DBLabel::fieldName() const
{
    return m_link->fieldName();
}

} // namespace orvex

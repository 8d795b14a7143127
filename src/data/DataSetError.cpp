/*
 * Keeps the QString beside the UTF-8 copy that what() returns.
 */
#include "DataSetError.h"

namespace orvex::data {

DataSetError::DataSetError(const QString &message, int position)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_position(position)
{
}

} // namespace orvex::data

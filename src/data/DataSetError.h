#pragma once

#include <QString>
#include <stdexcept>

namespace orvex::data {

// A refusal of the dataset layer itself (not of the server): a value that does
// not convert to its field, a required field left empty, a row that another
// user changed, a filter that does not parse. The message is Portuguese and
// meant for the user; position() is the 1-based character of a malformed
// filter expression, 0 otherwise.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString &message, int position = 0);

    const QString &message() const { return m_message; }
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

} // namespace orvex::data

#pragma once

#include <QString>
#include <stdexcept>

namespace orvex::payment {

// A refusal or failure of a checkout step, carrying the Portuguese text the
// operation returns.
class CheckoutError : public std::runtime_error {
public:
    // `recusa`: the gateway's own answer refused the step (a capture still
    // in processing, say); nothing happened at the gateway that the order
    // now misses, so the request's log row needs no attention.
    explicit CheckoutError(const QString &message, bool recusa = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_recusa(recusa) {}
    const QString &message() const { return m_message; }
    bool recusa() const { return m_recusa; }

    // The text an operation returns for any exception: the database's own
    // message for database errors (never the bound values), the checkout
    // text for ours.
    static QString textOf(const std::exception &e);

private:
    QString m_message;
    bool m_recusa;
};

} // namespace orvex::payment

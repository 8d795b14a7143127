/*
 * Turns an exception into text by its dynamic type: checkout errors first, then database errors,
 * and otherwise what().
 */
#include "CheckoutError.h"

#include "data/DatabaseError.h"

namespace orvex::payment {

QString CheckoutError::textOf(const std::exception &e)
{
    if (const auto *c = dynamic_cast<const CheckoutError *>(&e))
        return c->message();
    if (const auto *d = dynamic_cast<const data::DatabaseError *>(&e))
        return d->serverMessage();
    return QString::fromUtf8(e.what());
}

} // namespace orvex::payment

#pragma once

#include <QString>
#include <memory>

namespace orvex::data {
class Connection;
class Query;
}

namespace orvex::payment {

// An order as the checkout client sends it: its link columns, its charge
// kind, and its amounts as texts of whole cents (VALOR_TOTAL,
// VALOR_ENVIADO, VALOR_TOTAL_NOTA) and its weight as a text of whole grams
// (PESO), computed in exact decimal arithmetic by the database, plus the
// product lines of the link's description (DESCRICAO_PRODUTOS).
class TPedido {
public:
    explicit TPedido(data::Connection &connection);
    ~TPedido();
    TPedido(const TPedido &) = delete;
    TPedido &operator=(const TPedido &) = delete;

    // Reads the order; false when there is no such order (or it has no
    // charge kind). Database errors reach the caller.
    bool abrir(double sequencialPedido);

    // A column as text ("" for null), by name without regard to case.
    QString campo(const QString &nome) const;

private:
    std::unique_ptr<data::Query> m_query;
};

} // namespace orvex::payment

#pragma once

// What the order benchmarks start from on the demo database: a console in
// place of the message boxes, and the order they copy.

#include "core/Dialogs.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <QVariant>
#include <cstdio>
#include <optional>

namespace orvex::bench {

// Message boxes written to the console; every question answered `resposta`.
class DialogosNoConsole : public Dialogs {
public:
    DialogosNoConsole(const char *programa, Button resposta) : m_programa(programa), m_resposta(resposta) {}
    Button message(Kind, const QString &text, const QString &, Buttons, Button, bool) override
    {
        std::fprintf(stderr, "%s: %s\n", m_programa, qPrintable(text));
        return m_resposta;
    }

private:
    const char *m_programa;
    Button m_resposta;
};

// The latest order, with a price table and a payment condition, of the
// company 1 client with the longest history.
struct PedidoDemo {
    QVariant pedido, cliente, agente, tabela;
};
inline std::optional<PedidoDemo> pedidoDemo(data::Connection &conn)
{
    data::Query escolha(conn, QStringLiteral(
        "WITH c AS (SELECT p.codigo_cliente FROM orvex_ven.pedido p WHERE p.codigo_empresa = 1"
        "           GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1)"
        " SELECT p.sequencial_pedido, p.codigo_cliente, p.codigo_representante, p.sequencial_tabela_preco"
        " FROM orvex_ven.pedido p JOIN c ON c.codigo_cliente = p.codigo_cliente WHERE p.codigo_empresa = 1"
        " AND p.sequencial_tabela_preco IS NOT NULL AND p.sequencial_condicao_pagamento IS NOT NULL"
        " ORDER BY p.sequencial_pedido DESC LIMIT 1"));
    escolha.exec();
    if (escolha.rowCount() == 0)
        return std::nullopt;
    return PedidoDemo{escolha.value(0, QStringLiteral("sequencial_pedido")),
                      escolha.value(0, QStringLiteral("codigo_cliente")),
                      escolha.value(0, QStringLiteral("codigo_representante")),
                      escolha.value(0, QStringLiteral("sequencial_tabela_preco"))};
}

} // namespace orvex::bench

// The item insertion of a call, measured against the statements it runs
// replayed alone through libpq:
//   product - one product of the list written into a new order ("Insert"):
//             its temporary row through the item rules, the stored item
//             (updated in place after the first run), the key copied back,
//             as one transaction
//   items   - InsereItemPedido over 200 temporary items ("Edit"): every row
//             through the item rules, then each stored item updated in place
//   libpq   - every statement one run sent (caught with the libpq trace),
//             sent again as they were, one by one
// The order is a copy of the chosen client's latest one, with a new key; it
// and its items are deleted at the end. Environment: the libpq one (PGHOST,
// PGPORT), ORVEX_BENCH_DB (database, default orvex_demo), ORVEX_BENCH_LOGIN
// (a demo login whose password is its name, default ana),
// ORVEX_ROLE_PASSWORD.
#include "core/Dialogs.h"
#include "data/Connection.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "sales/order/InsercaoItens.h"
#include "sales/order/RegrasItemPedido.h"
#include "sales/module/TDMTelemarketing.h"
#include "../common/RastroLibpq.h"
#include "../common/Mediana.h"
#include "../common/ConexaoDemo.h"
#include "../common/PedidoDemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

constexpr int Runs = 11;
constexpr int Itens = 200;

template <typename F>
double medianMs(F &&f)
{
    return bench::medianaMs(Runs, f);
}

void executa(data::Connection &conn, const QString &sql, const QList<QPair<QString, QVariant>> &valores = {})
{
    data::Query q(conn, sql);
    for (const auto &[nome, valor] : valores)
        q.bind(nome, valor);
    q.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Dialogs::install(std::make_unique<bench::DialogosNoConsole>("bench_insercao", Dialogs::Button::Yes));

    const QString base = bench::bancoDemo();
    const QString login = bench::loginDemo();
    data::Connection conn;
    if (!bench::abreConexaoDemo(conn, base, login, "bench_insercao"))
        return 1;

    // The latest order of the client with the longest history, copied under a new key.
    const std::optional<bench::PedidoDemo> escolha = bench::pedidoDemo(conn);
    if (!escolha) {
        std::fprintf(stderr, "bench_insercao: no order to copy in %s\n", qPrintable(base));
        return 1;
    }
    const QVariant origem = escolha->pedido;
    const QVariant cliente = escolha->cliente;
    const QVariant tabela = escolha->tabela;
    data::Query chave(conn, QStringLiteral("SELECT nextval('orvex_ven.sq_pedido')"));
    chave.exec();
    const QVariant pedido = chave.scalar();
    executa(conn, QStringLiteral(
        "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
        " codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido,"
        " id_especie_cobranca, situacao, data_emissao)"
        " SELECT :NOVO, :NOVO, codigo_empresa, codigo_cliente, codigo_representante, sequencial_tabela_preco,"
        " sequencial_condicao_pagamento, sequencial_categoria_pedido, id_especie_cobranca, 'A',"
        " date_trunc('day', orvex.sysdate()) FROM orvex_ven.pedido WHERE sequencial_pedido = :ORIGEM"),
            {{QStringLiteral("NOVO"), pedido}, {QStringLiteral("ORIGEM"), origem}});

    sales::TDMTelemarketing dm(nullptr, conn);
    sales::RegrasItemPedido regras(dm, 1);
    dm.setOwner(&regras);
    dm.Query_State = QStringLiteral("Insert");
    dm.Q_ParametrosVendas.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    dm.Q_ParametrosVendas.open();
    dm.CDS_Pedido.setParam(QStringLiteral("CODIGO_CLIENTE"), cliente);
    dm.CDS_Pedido.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    dm.CDS_Pedido.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    dm.CDS_Pedido.open();
    dm.CDS_Pedido.edit();
    dm.CDS_TempItemPedido.setParam(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);
    dm.CDS_TempItemPedido.open();

    // The list: the table's released, priced products, the first one chosen.
    dm.CDS_ConsultaPrecos.setSql(QStringLiteral(
        "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, IP.PRECO, P.FORMA_EXPEDICAO_PADRAO,"
        " CAST(0 AS NUMERIC) ID_CAMPANHA_FIFO, CAST(1 AS NUMERIC) QUANTIDADE, IP.PRECO VALOR_UNITARIO,"
        " IP.PRECO VALOR_TOTAL, CAST('UN' AS VARCHAR(2)) UNIDADE_MEDIDA_PEDIDO, CAST(NULL AS VARCHAR(500)) OBSERVACAO_ITEM"
        " FROM ORVEX_VEN.ITEM_PRECO IP JOIN ORVEX_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
        " WHERE IP.SEQUENCIAL_TABELA_PRECO = :TABELA AND IP.VENDA_LIBERADA = 1 AND IP.PRECO > 0"
        " AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL ORDER BY P.SEQUENCIAL_PRODUTO LIMIT :N"));
    dm.CDS_ConsultaPrecos.setParam(QStringLiteral("TABELA"), tabela);
    dm.CDS_ConsultaPrecos.setParam(QStringLiteral("N"), double(Itens));
    dm.CDS_ConsultaPrecos.open();
    data::DataSet &lista = dm.CDS_ConsultaPrecos;
    if (lista.recordCount() < Itens) {
        std::fprintf(stderr, "bench_insercao: table %s lists %d products, %d wanted\n",
                     qPrintable(tabela.toString()), lista.recordCount(), Itens);
    }

    sales::InsercaoItens insercao(dm);
    int quantidade = 1;
    bool falhou = false;
    const auto produto = [&] {
        lista.first();
        lista.edit();
        lista.field(QStringLiteral("QUANTIDADE")).setValue(double(quantidade = quantidade % 5 + 1));
        try {
            insercao.InsereProdutos(lista);
        } catch (const std::exception &e) {
            falhou = true;
            std::fprintf(stderr, "bench_insercao: %s\n", e.what());
        }
        if (lista.isEditing())
            lista.post();
    };
    produto(); // warm: the first write creates the stored item
    const std::vector<bench::Enviado> enviadosProduto = bench::rastreia(conn.handle(), produto);
    const double tempoProduto = medianMs(produto);
    int falhasProduto = 0;
    const double libpqProduto = medianMs([&] { falhasProduto = bench::reenvia(conn.handle(), enviadosProduto); });

    // Every listed product as a temporary item, then "Edit".
    executa(conn, QStringLiteral("DELETE FROM orvex_crm.temp_item_pedido"));
    executa(conn, QStringLiteral(
        "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario, valor_total,"
        " tipo_unidade_medida) SELECT ip.sequencial_produto, 2, ip.preco, 2 * ip.preco, 'U'"
        " FROM orvex_ven.item_preco ip WHERE ip.sequencial_tabela_preco = :TABELA AND ip.venda_liberada = 1"
        " AND ip.preco > 0 AND ip.sequencial_condicao_pagamento IS NULL ORDER BY ip.sequencial_produto LIMIT :N"),
            {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("N"), double(Itens)}});
    dm.CDS_TempItemPedido.close();
    dm.CDS_TempItemPedido.open();
    dm.Query_State = QStringLiteral("Edit");
    const auto itens = [&] {
        try {
            conn.atomically([&] { insercao.InsereItemPedido(); });
        } catch (const std::exception &e) {
            falhou = true;
            std::fprintf(stderr, "bench_insercao: %s\n", e.what());
        }
    };
    itens(); // warm: the first run creates the stored items
    const std::vector<bench::Enviado> enviadosItens = bench::rastreia(conn.handle(), itens);
    const double tempoItens = medianMs(itens);
    int falhasItens = 0;
    const double libpqItens = medianMs([&] { falhasItens = bench::reenvia(conn.handle(), enviadosItens); });

    std::printf("database %s, order %s (copy of %s), %d temporary items, login %s%s\n", qPrintable(base),
                qPrintable(pedido.toString()), qPrintable(origem.toString()), dm.CDS_TempItemPedido.recordCount(),
                qPrintable(login), falhou ? " (a write failed)" : "");
    std::printf("product  %8.2f ms, libpq %zu statements %8.2f ms (%d refused), ratio %.2f\n", tempoProduto,
                enviadosProduto.size(), libpqProduto, falhasProduto, libpqProduto > 0 ? tempoProduto / libpqProduto : 0.0);
    std::printf("items    %8.2f ms, libpq %zu statements %8.2f ms (%d refused), ratio %.2f\n", tempoItens,
                enviadosItens.size(), libpqItens, falhasItens, libpqItens > 0 ? tempoItens / libpqItens : 0.0);

    dm.CDS_Pedido.cancel();
    executa(conn, QStringLiteral("DELETE FROM orvex_crm.temp_item_pedido"));
    executa(conn, QStringLiteral("DELETE FROM orvex_ven.item_pedido WHERE sequencial_pedido = :P"), {{QStringLiteral("P"), pedido}});
    executa(conn, QStringLiteral("DELETE FROM orvex_ven.pedido WHERE sequencial_pedido = :P"), {{QStringLiteral("P"), pedido}});
    db::setConnection(nullptr);
    Dialogs::install(nullptr);
    return falhou ? 2 : 0;
}

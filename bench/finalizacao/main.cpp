// The end of a call on a new order ("Insert") of 200 items, as "&Finalizar"
// and the finalize dialog's OK run it without windows: the header saved, the
// order's values read from the data module, the order's part of the ending
// (checks, stored items, the server's validation) and the closing unit (the
// order validated again and closed with its network distribution, the call
// type, the occurrence, the end of the call). Each run is rolled back, so
// every run closes the same open order; the closing unit then runs under a
// savepoint, as inside any caller's transaction.
//   finalizar - one ending, in the module
//   libpq     - every statement one run sent (caught with the libpq trace),
//               sent again as they were, one by one
// Targets: the ending at most 1 s and at most 1.3 times the libpq replay.
// Environment: the libpq one (PGHOST, PGPORT), ORVEX_BENCH_DB (database,
// default orvex_demo), ORVEX_BENCH_LOGIN (a demo login whose password is its
// name, default ana), ORVEX_ROLE_PASSWORD.
#include "core/Dialogs.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "db/Database.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/call/DadosEncerramento.h"
#include "sales/module/TDMTelemarketing.h"
#include "../common/ConexaoDemo.h"
#include "../common/PedidoDemo.h"
#include "../common/Mediana.h"
#include "../common/RastroLibpq.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

constexpr int Runs = 11;
constexpr int Itens = 200;

QVariant executa(data::Connection &conn, const QString &sql, const QList<QPair<QString, QVariant>> &valores = {})
{
    data::Query q(conn, sql);
    for (const auto &[nome, valor] : valores)
        q.bind(nome, valor);
    q.exec();
    return q.rowCount() > 0 && q.columnCount() > 0 ? q.value(0, 0) : QVariant();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Dialogs::install(std::make_unique<bench::DialogosNoConsole>("bench_finalizacao", Dialogs::Button::Yes));

    const QString base = bench::bancoDemo();
    const QString login = bench::loginDemo();
    data::Connection conn;
    if (!bench::abreConexaoDemo(conn, base, login, "bench_finalizacao"))
        return 1;

    // A new open order of the client with the longest history, on the
    // header of its latest order, with 200 products of its table.
    const std::optional<bench::PedidoDemo> escolha = bench::pedidoDemo(conn);
    if (!escolha) {
        std::fprintf(stderr, "bench_finalizacao: no order to copy in %s\n", qPrintable(base));
        return 1;
    }
    const QVariant origem = escolha->pedido;
    const QVariant cliente = escolha->cliente;
    const QVariant agente = escolha->agente;
    const QVariant tabela = escolha->tabela;
    const QVariant pedido = executa(conn, QStringLiteral("SELECT nextval('orvex_ven.sq_pedido')"));
    const QVariant atendimento = executa(conn, QStringLiteral("SELECT nextval('orvex_crm.sq_atendimento_callcenter')"));
    const QList<QPair<QString, QVariant>> chaves = {{QStringLiteral("NOVO"), pedido}, {QStringLiteral("ORIGEM"), origem},
                                                    {QStringLiteral("TABELA"), tabela}, {QStringLiteral("N"), double(Itens)},
                                                    {QStringLiteral("ATENDIMENTO"), atendimento}};
    // The call's data module first: a new one clears the session's temporary items.
    sales::ContextoAtendimento contexto;
    sales::TDMTelemarketing dm(nullptr, conn);
    sales::CargaAtendimento carga(dm, contexto);
    conn.atomically([&] {
        executa(conn, QStringLiteral(
            "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
            " codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido,"
            " id_especie_cobranca, situacao, data_emissao, data_entrega, fechado)"
            " SELECT :NOVO, :NOVO, codigo_empresa, codigo_cliente, codigo_representante, sequencial_tabela_preco,"
            " sequencial_condicao_pagamento, sequencial_categoria_pedido, id_especie_cobranca, 'A',"
            " date_trunc('day', orvex.sysdate()), date_trunc('day', orvex.sysdate()) + interval '1 day', 0"
            " FROM orvex_ven.pedido WHERE sequencial_pedido = :ORIGEM"), chaves);
        executa(conn, QStringLiteral(
            "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
            " tipo_unidade_medida, valor_unitario, expedido, cancelado)"
            " SELECT nextval('orvex_ven.sq_item_pedido'), :NOVO, x.sequencial_produto, 2, 'U', x.preco, 0, 0"
            " FROM (SELECT ip.sequencial_produto, ip.preco FROM orvex_ven.item_preco ip"
            "       WHERE ip.sequencial_tabela_preco = :TABELA AND ip.venda_liberada = 1 AND ip.preco > 0"
            "       AND ip.sequencial_condicao_pagamento IS NULL ORDER BY ip.sequencial_produto LIMIT :N) x"), chaves);
        executa(conn, QStringLiteral("DELETE FROM orvex_crm.temp_item_pedido"));
        executa(conn, QStringLiteral(
            "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario, valor_total,"
            " tipo_unidade_medida, sequencial_item_pedido)"
            " SELECT i.sequencial_produto, i.quantidade, i.valor_unitario, i.quantidade * i.valor_unitario, 'U',"
            " i.sequencial_item_pedido FROM orvex_ven.item_pedido i WHERE i.sequencial_pedido = :NOVO"), chaves);
        executa(conn, QStringLiteral(
            "INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente,"
            " id_agente_vendas, inicio_atendimento) SELECT :ATENDIMENTO, 1, codigo_cliente, codigo_representante,"
            " orvex.sysdate() FROM orvex_ven.pedido WHERE sequencial_pedido = :NOVO"), chaves);
    });

    const int armazenados = executa(conn, QStringLiteral(
        "SELECT count(*) FROM orvex_ven.item_pedido WHERE sequencial_pedido = :NOVO"), chaves).toInt();
    if (armazenados < Itens)
        std::fprintf(stderr, "bench_finalizacao: table %s gave %d items, %d wanted\n", qPrintable(tabela.toString()),
                     armazenados, Itens);

    // The call as the screen holds it: its context, the header in edit, the
    // temporary items.
    contexto.codigo_cliente = cliente.toDouble();
    contexto.codigoRepresentante = agente.toDouble();
    contexto.codigoEmpresa = 1;
    contexto.id_atendimento_callcenter = atendimento.toDouble();
    dm.Query_State = QStringLiteral("Insert");
    dm.CDS_Item = dm.DTS_Item = &dm.CDS_TempItemPedido;
    dm.Q_ParametrosVendas.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    dm.Q_ParametrosVendas.open();
    dm.CDS_Pedido.setParam(QStringLiteral("CODIGO_CLIENTE"), cliente);
    dm.CDS_Pedido.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    dm.CDS_Pedido.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    dm.CDS_Pedido.open();
    dm.CDS_TempItemPedido.setParam(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);
    dm.CDS_TempItemPedido.open();
    const int itens = dm.CDS_TempItemPedido.recordCount();

    const double venda = executa(conn, QStringLiteral(
        "SELECT min(id_tipo_ocorrencia) FROM orvex_crm.tipo_ocorrencia WHERE ocorrencia_venda = 1")).toDouble();
    sales::DadosEncerramento dados(dm, carga, contexto);
    sales::FinalizacaoAtendimento finalizacao(conn);
    sales::FinalizarOcorrencia ocorrencia(conn);
    sales::FinalizarOcorrencia::Resposta resposta;
    resposta.idTipoOcorrencia = venda;
    resposta.ocorrenciaVenda = true;
    resposta.observacao = QStringLiteral("Pedido fechado por telefone");

    bool falhou = false;
    QString motivo;
    const auto finalizar = [&] {
        conn.begin();
        try {
            dm.CDS_Pedido.edit();
            dados.gravaCabecalho();
            const sales::FinalizacaoAtendimento::DadosPedido p = dados.pedido(false, false);
            if (!finalizacao.finalizarPedido(p))
                throw std::runtime_error("finalizarPedido refused the order");
            ocorrencia.contexto = dados.contextoFinalizar();
            ocorrencia.contexto.finalizar = true;
            ocorrencia.contexto.sequencialPedido = p.sequencialPedido;
            ocorrencia.contexto.encerraAtendimento = true;
            if (!ocorrencia.B_OKClick(resposta))
                throw std::runtime_error("the OK was declined");
        } catch (const std::exception &e) {
            falhou = true;
            motivo = QString::fromUtf8(e.what());
        }
        if (dm.CDS_Pedido.isEditing())
            dm.CDS_Pedido.cancel();
        conn.rollback();
    };
    finalizar(); // warm
    const std::vector<bench::Enviado> enviados = bench::rastreia(conn.handle(), finalizar);
    const double tempo = bench::medianaMs(Runs, finalizar);
    int recusados = 0;
    const double libpq = bench::medianaMs(Runs, [&] { recusados = bench::reenvia(conn.handle(), enviados); });

    std::printf("database %s, order %s (header of %s), %d items, login %s%s%s\n", qPrintable(base),
                qPrintable(pedido.toString()), qPrintable(origem.toString()), itens, qPrintable(login),
                falhou ? ", failed: " : "", qPrintable(motivo));
    std::printf("finalizar %8.2f ms (target <= 1000), libpq %zu statements %8.2f ms (%d refused), ratio %.2f"
                " (target <= 1.30)\n",
                tempo, enviados.size(), libpq, recusados, libpq > 0 ? tempo / libpq : 0.0);

    conn.atomically([&] {
        executa(conn, QStringLiteral("DELETE FROM orvex_crm.temp_item_pedido"));
        executa(conn, QStringLiteral("DELETE FROM orvex_crm.atendimento_callcenter WHERE id_atendimento_callcenter = :ATENDIMENTO"), chaves);
        executa(conn, QStringLiteral("DELETE FROM orvex_ven.item_pedido WHERE sequencial_pedido = :NOVO"), chaves);
        executa(conn, QStringLiteral("DELETE FROM orvex_ven.pedido WHERE sequencial_pedido = :NOVO"), chaves);
    });
    db::setConnection(nullptr);
    Dialogs::install(nullptr);
    return falhou ? 2 : 0;
}

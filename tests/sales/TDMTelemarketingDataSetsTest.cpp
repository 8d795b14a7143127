/*
 * Opens the datasets of the telemarketing module with sample parameters and checks that the
 * columns the screens need are present. A table of cases gives each dataset's name, parameters and
 * columns; abreTodos finds the dataset by name, puts in the client, agent and company of the run,
 * opens it and gathers failures as texts, which the tests compare with an empty list. The same
 * walk runs on the small call fixture and on the demo database, where the connection is built by
 * hand. Both runs call InsereClausulaIn with the client first, and lists built at run time are
 * opened through their own routines.
 */
#include "CallFixture.h"

#include "data/Connection.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "db/SharedRoutines.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

using Params = QList<QPair<QString, QVariant>>;

// The name must equal the dataset's objectName exactly. The columns are a minimum: a missing one
// is a failure, while extra ones in the query go unnoticed.
struct DataSetCase {
    QString name;
    Params params;
    QStringList columns; // the columns the screens rely on
};

// Turns a blank-separated list into column names. Long lists are written as adjacent literals, so
// each piece but the last must end in a blank; without it two names fuse into one that no dataset
// has. A column whose name itself contains a blank cannot go through here and is added as its own
// list entry.
QStringList split(const char *names)
{
    return QString::fromUtf8(names).split(u' ', Qt::SkipEmptyParts);
}

// Shortens the parameter pairs in the table below. The name is read as Latin-1, which is enough
// for plain ASCII parameter names.
QPair<QString, QVariant> p(const char *name, const QVariant &value)
{
    return {QString::fromLatin1(name), value};
}

// Lists one case per dataset that can be opened from parameters alone. The client, agent and
// company values are only defaults, since abreTodos replaces them by name. The rest, such as
// product 101 or order 1, go out unchanged on both databases and may match no rows there; that is
// fine, because only the opening and the columns are checked. The list is built anew on each call.
QList<DataSetCase> casos()
{
    // Codes are given as doubles, the type in which abreTodos passes their replacements.
    const QVariant c = 500.0, e = 1.0;
    const Params cliente = {p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e)};
    // Kept apart because the last purchases also have a column with a blank in its name, which
    // split would cut in two; both accented names are therefore joined to the split list by hand.
    const QString situacao = QStringLiteral("Situação");
    // An empty parameter list means the dataset is opened without setting anything here. For long
    // runs of numbered columns, such as CODIGO_CLIENTE_1 to CODIGO_CLIENTE_50, a few samples stand
    // for the run.
    return {
        {"cds_parametro", {p("CODIGO_EMPRESA", e)}, split("CODIGO_EMPRESA SEQUENCIAL_TABELA_PRECO ID_TIPO_OCORRENCIA_VENDA")},
        {"Q_ParametrosVendas", {p("CODIGO_EMPRESA", e)},
         split("HABILITA_CRITERIO_FATURAMENTO CONSULTA_SINTEGRA CONSULTA_SINTEGRA_MARCHANT UTILIZA_FRETE_PEDIDO "
               "CORTE_AUTOMATICO_PEDIDO ALMOXARIFADO_PADRAO LAYOUT_EXPORTACAO_DADOS BUSCA_ESPECIE_COBRANCA_VENDA "
               "ID_ESPECIE_COBRANCA_PADRAO TABELA_PRECO_DESCENTRALIZADA ITEM_PEDIDO_ABAIXO_TABELA DIAS_MAXIMO_ENTREGA "
               "UTILIZA_ESTOQUE_RESERVADO")},
        {"Q_ParametroVenda", {p("CODIGO_EMPRESA", e)},
         split("HABILITA_CRITERIO_FATURAMENTO CONSULTA_SINTEGRA CONSULTA_SINTEGRA_MARCHANT CORTE_AUTOMATICO_PEDIDO "
               "TABELA_PRECO_DESCENTRALIZADA")},
        {"Q_Parametros", {p("CODIGO_EMPRESA", e)},
         split("SEQUENCIAL_TABELA_PRECO NUMERO_TABELA DESCRICAO_TABELA_PRECO SEQUENCIAL_CATEGORIA_PEDIDO "
               "DESCRICAO_CATEGORIA SEQUENCIAL_CONDICAO_PAGAMENTO CODIGO_CONDICAO_PAGAMENTO DESCRICAO_CONDICAO "
               "ID_ESPECIE_COBRANCA DESCRICAO_ESPECIE_COBRANCA ALTERA_TABELA_PRECO ALTERA_CONDICAO_PAGAMENTO "
               "ALTERA_ESPECIE_COBRANCA ALTERA_CATEGORIA_PEDIDO")},
        {"Q_ParametrosCallCenter", {p("CODIGO_EMPRESA", e)},
         split("ESPECIE_COBRANCA_CLIENTE CONDICAO_PAGAMENTO_CLIENTE ALTERA_CONDICAO_PAGAMENTO ALTERA_ESPECIE_COBRANCA "
               "ALTERA_TABELA_PRECO TABELA_PRECO_REGIAO_VENDA")},
        {"Q_ParametroCallcenter", {p("CODIGO_EMPRESA", e)}, split("ID_TIPO_OCORRENCIA_VENDA")},
        {"CDS_Agente", {p("CODIGO_CLIENTE", c)}, split("CODIGO_REPRESENTANTE RAZAO_SOCIAL")},
        {"CDS_ClientePedido", {p("CODIGO_CLIENTE", c), p("PEDIDO", QStringLiteral("N")), p("ATENDIMENTO", QStringLiteral("S"))},
         split("CODIGO_CLIENTE RAZAO_SOCIAL NOME_FANTAZIA")},
        {"CDS_Cliente", cliente,
         split("CPF_CNPJ NOME FANTASIA RG_INSCRICAO INSCRICAO_MUNICIPAL CEP ENDERECO NUMERO BAIRRO CIDADE UF FONE FAX "
               "CELULAR E_MAIL CONTATO TIPO_ENTIDADE CODIGO_CLIENTE SEQUENCIAL_REGIAO_VENDA COBRANCA LOCAL_ENTREGA "
               "CGC_MATRIZ NOME_CLIENTE IGNORAR_LIMITE_CREDITO_MATRIZ")},
        {"CDS_CondicaoPagamento", {p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e), p("NUMERO_TABELA", 10.0)},
         split("DESCRICAO CODIGO_CONDICAO_PAGAMENTO SEQUENCIAL_CONDICAO_PAGAMENTO SEQUENCIAL_SITUACAO_CLIENTE PRINCIPAL")},
        {"CDS_Cobranca", {p("CODIGO_CLIENTE", c), p("CODIGO_REPRESENTANTE", 7.0), p("SEQUENCIAL_CONDICAO_PAGAMENTO", 1.0),
                          p("ID_ESPECIE_COBRANCA", 1.0)},
         split("DESCRICAO ID_ESPECIE_COBRANCA TIPO")},
        {"CDS_LocalEntrega", {p("CODIGO_CLIENTE", c)}, split("LOCAL_ENTREGA SEQUENCIAL_LOCAL_ENTREGA")},
        {"CDS_ModalidadePadrao", cliente, split("CODIGO_MODALIDADE_FRETE DESCRICAO PADRAO COBRAR_FRETE_VENDA")},
        {"CDS_Campanha", {p("CODIGO_ENTIDADE_REPRESENTANTE", 7.0), p("NUMERO_TABELA", 10.0), p("CODIGO_EMPRESA", e)},
         split("ID_FAIXA_FIFO ID_CAMPANHA_FIFO DESCRICAO DATA_VIGENCIA_INICIAL")},
        {"CDS_AcordoComercial", {p("CODIGO_EMPRESA", e), p("CODIGO_CLIENTE", c), p("CODIGO_REPRESENTANTE", 7.0),
                                 p("SEQ_ESPECIE_COBRANCA", 1.0), p("SEQ_CONDICAO_PAGAMENTO", 1.0), p("ID_SECAO_COMERCIAL", 0.0)},
         split("CONDICAO_DESCONTO_VALOR CONDICAO_DESCONTO_ACRESCER DESCONTO_ACRESCIDO_FIFO REDE")},
        {"Q_TabelaCliente", {p("CODIGO_CLIENTE", c)}, split("SEQUENCIAL_TABELA_PRECO NUMERO_TABELA DESCRICAO_TABELA_PRECO")},
        {"Q_UltimoPedido", cliente,
         split("SEQUENCIAL_TABELA_PRECO NUMERO_TABELA DESCRICAO_TABELA_PRECO SEQUENCIAL_CATEGORIA_PEDIDO DESCRICAO_CATEGORIA "
               "SEQUENCIAL_CONDICAO_PAGAMENTO CODIGO_CONDICAO_PAGAMENTO DESCRICAO_CONDICAO ID_ESPECIE_COBRANCA "
               "DESCRICAO_ESPECIE_COBRANCA SEQUENCIAL_REGIAO_VENDA")},
        {"Q_EspecieCobranca", {p("ID_ESPECIE_COBRANCA", 2.0)},
         split("TIPO ID_INTEGRACAO_API TIPO_INTEGRACAO_API ID_AUTO_TEXTO_INTEGRACAO")},
        {"Q_PercentualAgente", {p("CODIGO_REPRESENTANTE", 7.0)},
         split("RAZAO_SOCIAL CODIGO_REPRESENTANTE PERCENTUAL_LIMITE_PEDIDO ID_TIPO_COMISSAO")},
        {"Q_Representante", {p("CODIGO_REPRESENTANTE", 7.0)}, split("CODIGO_REPRESENTANTE COMPOSICAO DESCRICAO")},
        {"Q_ClienteSintegra", {p("CODIGO_CLIENTE", c)}, split("CODIGO_REPRESENTANTE COMPOSICAO DESCRICAO")},
        {"Q_Categoria_Limite", {p("SEQUENCIAL_CATEGORIA_PEDIDO", 1.0)},
         split("BLOQUEIO_POR_LIMITE NECESSITA_APROVACAO SUB_OPERACAO GERAR_NOTA_REMESSA INFORMAR_QTDE_AUX_MOV_ESTOQUE")},
        {"Q_LimiteCliente", {p("CLIENTE", c), p("SEQUENCIAL_PEDIDO", 0.0), p("TOLERANCIA", 10.0)},
         split("DISPONIVEL BLOQUEIO_LIMITE")},
        {"CDS_UltimasCompras", {p("CODIGO_CLIENTE", c), p("QTD", 10), p("SEQUENCIAL_PEDIDO", 0.0)},
         QStringList{situacao, QStringLiteral("Situação Aprovação")}
             + split("SEQUENCIAL_PEDIDO SEQUENCIAL_TABELA_PRECO SEQUENCIAL_CONDICAO_PAGAMENTO SEQUENCIAL_CATEGORIA_PEDIDO "
                     "SEQUENCIAL_LOCAL_ENTREGA DESCRICAO VALOR_TOTAL QUANTIDADE PESO PESO_EXIBICAO QUANTIDADE_EXIBICAO "
                     "PESO_CORTE_NULO QTDE_CORTE_NULO")},
        {"CDS_Financeiro", cliente, split("LIMITE_CREDITO LIMITE_PEDIDO LIMITE_DEBITO PEDIDOS_PENDENTES ULTIMO_BLOQUIEO SALDO")},
        {"CDS_FinanceiroRede", cliente,
         split("LIMITE_CREDITO LIMITE_PEDIDO LIMITE_DEBITO PEDIDOS_PENDENTES ULTIMO_BLOQUIEO SALDO")},
        {"CDS_TitulosReceber", {p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e), p("LIQUIDADOS", 1), p("ABERTOS", 1)},
         split("TIPO DATA_EMISSAO CHAVE NUMERO_TITULO NOTA_SAIDA DATA_VENCIMENTO VALOR DATA_BAIXA VALOR_RECEBIDO "
               "VALOR_ATUALIZADO CODIGO_ESPECIE DESCRICAO_BAIXA DATA_DEVOLUCAO MOTIVO_DEVOLUCAO QUANTIDADE_TITULO "
               "VALOR_TOTAL_TITULO TOTAL_ABERTO")},
        {"CDS_DadosCredito", {},
         split("DATA_CADASTRO SITUACAO_CLIENTE LIMITE_CREDITO VALOR_DEBITO VENCIDO VINCENDO A_VENCER LIMITE_DISPONIVEL "
               "MAIOR_COMPRA DATA_MAIOR_COMPRA ULTIMA_COMPRA DATA_ULTIMA_COMPRA MAIOR_ACUMULO DATA_MAIOR_ACUMULO ATRASO "
               "MEDIA_DIAS_ATRASO")},
        {"Q_MatrizFilial", {p("CGC", QStringLiteral("11111111000111")), p("CGC_MATRIZ", QStringLiteral("33333333000133"))},
         split("CODIGO_CLIENTE")},
        {"CDS_Bloqueio", {p("CODIGO_CLIENTE", c)}, split("DATA MOTIVO TIPO USUARIO SITUACAO_ANTERIOR")},
        {"CDS_Ocorrencias", {p("CODIGO_CLIENTE", c)}, split("DATA DESCRICAO_OCORRENCIA OBSERVACAO NOME_CONTATO TELEFONE AGENTE")},
        {"CDS_BO", {p("CODIGO_CLIENTE", c)}, split("DATA ID_BOLETIM_OCORRENCIA_DEV NOTA_SAIDA DATA_SAIDA DESCRICAO_MOTIVO PESO")},
        {"CDS_logoTipoAnaliseCredito", {p("CODIGO_CLIENTE", c)}, split("SUPPLIER_LOGOTIPO")},
        {"CDS_Credito_Cliente", {p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e), p("SEQUENCIAL_PEDIDO", 0.0)},
         split("INSCRICAO_ESTADUAL UF TIPO_PESSOA LIMITE_CREDITO LIMITE_PEDIDO VALOR_DEBITO SITUACAO_CLIENTE "
               "PEDIDOS_PENDENTES SALDO")},
        {"CDS_Credito_Rede", {p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e), p("SEQUENCIAL_PEDIDO", 0.0)},
         split("INSCRICAO_ESTADUAL UF TIPO_PESSOA LIMITE_CREDITO LIMITE_PEDIDO VALOR_DEBITO SITUACAO_CLIENTE "
               "PEDIDOS_PENDENTES SALDO")},
        {"CDS_UltimasComprasProduto", {p("CODIGO_CLIENTE", c), p("CODIGO_PRODUTO", QStringLiteral("101")), p("NUMERO_LINHAS", 10)},
         QStringList{QStringLiteral("Data"), QStringLiteral("Pedido"), QStringLiteral("Condição de Pagamento"),
                     QStringLiteral("Valor Unitário")} + split("QUANTIDADE_EXIBICAO PESO_EXIBICAO")},
        {"Q_GraficoFaturamento", {p("CODIGO_EMPRESA", e)}, split("DESCRICAO VALOR")},
        {"Q_GraficoProdutoMes", {p("CODIGO_EMPRESA", e)}, split("DESCRICAO VALOR")},
        {"Q_GraficoProdutos", {p("CODIGO_EMPRESA", e)}, split("DESCRICAO_GRAFICO PESO_GRAFICO")},
        {"CDS_ConsultaPrecos", {p("CODIGO_REPRESENTANTE", 7.0), p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e),
                                p("SEQUENCIAL_CONDICAO_PAGAMENTO", 1.0), p("SEQUENCIAL_TABELA_PRECO", 10.0),
                                p("CONDICAO_DESCONTO_VALOR", 0.0), p("CONDICAO_DESCONTO_ACRESCER", 0.0),
                                p("COND_DESCONTO_ACRESCER_FIFO", 0.0), p("ID_CAMPANHA_FIFO", 0.0)},
         split("SEQUENCIAL_PRODUTO CODIGO_PRODUTO DESCRICAO LINHA SEQUENCIAL_LINHA CODIGO_MATERIAL CODIGO_UNIDADE_MEDIDA "
               "NOME_TABELA SEQUENCIAL_TABELA_PRECO NUMERO_TABELA TIPO_PRECO SEQUENCIAL_CONDICAO CODICAO_PAGAMENTO PRECO "
               "PRECO_FAIXA1 PRECO_FAIXA6 FAIXA1 FAIXA6 TITULO_FAIXA1 TITULO_FAIXA6 VARIACAO_UNIDADE_VENDIDA "
               "ID_CAMPANHA_FIFO PRECO_PROMOCIONAL VALIDADE_PROMOCAO PROMOCOES QTDE_DISPONIVEL_PRODUCAO "
               "PESO_DISPONIVEL_PRODUCAO QUANTIDADE_ITEM_ULTIMA PESO_ITEM_ULTIMA QTDE_CORTE_CAIXA QTDE_CORTE_PESO CORTES "
               "OBSERVACAO_ITEM QUANTIDADE VALOR_UNITARIO VALOR_TOTAL UNIDADE_MEDIDA_PEDIDO DESCRICAO_QTDE_PEDIDO "
               "ALMOXARIFADO_PADRAO PRODUCAO_DIA FORMA_EXPEDICAO_PADRAO")},
        {"Q_PPL_TABELA_PRECO", {p("SEQ_TABELA_PRECO", 10.0), p("SEQ_PRODUTO", 1.0), p("CODIGO_EMPRESA", e),
                                p("CODIGO_CLIENTE", c), p("DATA", QDateTime(QDate(2024, 5, 15), QTime(0, 0)))},
         split("PRECO_MINIMO PRECO_MINIMO_TABELA PESO_MINIMO_NEGOCIADO PRECO_TABELA PRECO_BASE PRECO_ACORDO "
               "PRECO_PROMOCAO PRECO_FIFO PRECO_LIBERADO PRECO_MAXIMO VENDA_LIBERADA NUMERO_TABELA_BASE "
               "TABELA_PRECO_BASE SEQUENCIAL_PRODUTO_BASE")},
        {"Q_ItensComprados", cliente, split("SEQUENCIAL_PRODUTO")},
        {"Q_Linha", {p("CODIGO_PRODUTO", QStringLiteral("101"))}, split("SEQUENCIAL_LINHA")},
        {"Q_Disponibilidade", {p("SEQUENCIAL_PRODUTO", 1.0), p("SEQUENCIAL_REGIAO_VENDA", 1.0),
                               p("DATA", QDateTime(QDate(2024, 5, 16), QTime(0, 0)))}, split("DISPONIVEL")},
        {"CDS_Pedido", {p("CODIGO_CLIENTE", c), p("CODIGO_EMPRESA", e), p("SEQUENCIAL_PEDIDO", 0.0)},
         split("SEQUENCIAL_PEDIDO CODIGO_CLIENTE RAZAO_SOCIAL_CLIENTE NOME_FANTAZIA DESCRICAO_CATEGORIA NUMERO_TABELA "
               "DESCRICAO_TABELA ESPECIE_COBRANCA DESCRICAO_CONDICAO COBRANCA LOCAL_ENTREGA RESTANTE_MIX_PRODUTO "
               "VARIACAO_UNIDADE_VENDIDA TIPO_QTDE_NEGOCIADA PED_DESCRICAO_CATEGORIA PED_DESCRICAO_TABELA_PRECO "
               "CODIGO_CONDICAO_PAGAMENTO PED_DESCRICAO_COND_PGTO VALOR_TOTAL PESO_TOTAL QTDE_TOTAL CARTAO_SITUACAO TIPO "
               "DESCRICAO_CARTAO_SITUACAO RAZAO_CLIENTE_REMESSA FANTASIA_CLIENTE_REMESSA")},
        {"CDS_ItemPedidoEdicao", {p("SEQUENCIAL_PEDIDO", 1.0)},
         split("SEQUENCIAL_ITEM_PEDIDO SEQUENCIAL_PEDIDO ROTULO CODIGO_EMPRESA CODIGO_CLIENTE QUANTIDADE_CORTE "
               "CODIGO_PRODUTO DESCRICAO TIPO_UNIDADE_MEDIDA DESC_TIPO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PEDIDO "
               "SEQUENCIAL_PRODUTO DATA_ULTIMA_COMPRA VALOR_ULTIMA_COMPRA QTDE_ULTIMA_COMPRA QUANTIDADE VALOR_UNITARIO "
               "VALOR_UNITARIO_TABELA SEQUENCIAL_LINHA CODIGO_UNIDADE_MEDIDA VALOR_TOTAL SEQUENCIAL_PRODUTO_FATURAMENTO "
               "CODIGO_PRODUTO_FATURAMENTO NOME_PRODUTO_FATURAMENTO ACRESCIMO_DESCONTO TIPO_ACRESCIMO_DESCONTO "
               "DESC_TIPO_ACRESCIMO_DESCONTO QTDE_DISPONIVEL_PRODUCAO PESO_DISPONIVEL_PRODUCAO PESO QTDE_UN "
               "PESO_MINIMO_NEGOCIADO VALOR_UNITARIO_MINIMO OBSERVACAO_ITEM QUANTIDADE_ITEM_FATOR PRECO_MINIMO "
               "ID_CAMPANHA_FIFO QTDE_UN_TOTAL PESO_TOTAL VALOR_TOTAL_PEDIDO TOTAL_QUANTIDADE_ITEM")},
        {"CDS_TempItemPedido", {},
         split("SEQUENCIAL_ITEM_PEDIDO FORMA_EXPEDICAO_PADRAO CODIGO_PRODUTO DESCRICAO TIPO_UNIDADE_MEDIDA "
               "DESC_TIPO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PEDIDO SEQUENCIAL_PRODUTO DATA_ULTIMA_COMPRA VALOR_ULTIMA_COMPRA "
               "QTDE_ULTIMA_COMPRA QUANTIDADE VALOR_UNITARIO VALOR_UNITARIO_TABELA SEQUENCIAL_LINHA CODIGO_UNIDADE_MEDIDA "
               "VALOR_TOTAL SEQUENCIAL_PRODUTO_FATURAMENTO CODIGO_PRODUTO_FATURAMENTO NOME_PRODUTO_FATURAMENTO "
               "ACRESCIMO_DESCONTO TIPO_ACRESCIMO_DESCONTO DESC_TIPO_ACRESCIMO_DESCONTO QTDE_DISPONIVEL_PRODUCAO "
               "PESO_DISPONIVEL_PRODUCAO PESO QTDE_UN PESO_MINIMO_NEGOCIADO VALOR_UNITARIO_MINIMO OBSERVACAO_ITEM "
               "QUANTIDADE_ITEM_FATOR PRECO_MINIMO ID_CAMPANHA_FIFO QTDE_UN_TOTAL PESO_TOTAL VALOR_TOTAL_PEDIDO "
               "TOTAL_QUANTIDADE_ITEM")},
        {"Q_ItemPedido", {p("P_SEQUENCIAL_PEDIDO", 1.0)}, split("SEQUENCIAL_ITEM_PEDIDO QUANTIDADE PRECO_MINIMO")},
        {"Q_ValorTotalPedido", {p("SEQUENCIAL_PRODUTO", 1.0)}, split("VALOR_TOTAL")},
        {"CDS_ItemDistribuicaoRede", {p("SEQUENCIAL_PEDIDO", 1.0)},
         split("ID_PEDIDO_DISTRIBUICAO_REDE SEQUENCIAL_ITEM_PEDIDO CODIGO_CLIENTE_1 CODIGO_CLIENTE_50 RAZAO_SOCIAL_1 "
               "RAZAO_SOCIAL_15 NOME_FANTASIA_1 NOME_FANTASIA_50 QUANTIDADE_1 QUANTIDADE_50 TOTAL_DISTRIBUIDO "
               "CODIGO_PRODUTO DESCRICAO PESO_ITEM QUANTIDADE_ITEM QUANTIDADE TIPO_UNIDADE_MEDIDA")},
        {"Q_LocalizaColuna", {p("SEQUENCIAL_PEDIDO", 1.0)}, split("CODIGO_CLIENTE COLUNA")},
    };
}

// Looks a dataset up by its exact, case-sensitive objectName. The pointer returned is one of the
// module's own datasets, so it must not be deleted or used after the module is gone.
data::DataSet *porNome(sales::TDMTelemarketing &dm, const QString &name)
{
    for (data::DataSet *ds : dm.dataSets())
        if (ds->objectName() == name)
            return ds;
    // A null result lets abreTodos report a renamed or removed dataset instead of failing inside
    // the lookup.
    return nullptr;
}

// Opens every dataset of `dm` with the client, agent and company given, and
// the lists built at run time through their routines. Returns what failed.
QStringList abreTodos(sales::TDMTelemarketing &dm, double cliente, double representante, double empresa)
{
    // Failures are collected rather than asserted, so one run names every broken dataset and not
    // just the first.
    QStringList falhas;
    for (const DataSetCase &caso : casos()) {
        data::DataSet *ds = porNome(dm, caso.name);
        if (!ds) {
            // There is nothing to open, so the problem is noted and the walk goes on to the next
            // case.
            falhas << caso.name + QStringLiteral(": não existe");
            continue;
        }
        // The try sits inside the loop, so a query that throws costs only its own case. The
        // columns of that case are then not checked, and the error text is reported in their
        // place.
        try {
            // Starts from a closed dataset whatever happened to it earlier, so that the open below
            // works with the parameters set here.
            ds->close();
            // The pair is copied, which allows the value to be replaced without touching the case.
            // For a run with company 3, the listed CODIGO_EMPRESA of 1 goes out as 3.
            for (auto [name, value] : caso.params) {
                // Matching is on the whole name, so each spelling a dataset uses for the client,
                // the agent or the company has to be listed here. A parameter under another name
                // keeps the value from the table.
                if (name == QLatin1String("CODIGO_CLIENTE") || name == QLatin1String("CLIENTE"))
                    value = cliente;
                else if (name == QLatin1String("CODIGO_EMPRESA"))
                    value = empresa;
                else if (name == QLatin1String("CODIGO_REPRESENTANTE") || name == QLatin1String("CODIGO_ENTIDADE_REPRESENTANTE"))
                    value = representante;
                ds->setParam(name, value);
            }
            // Comes after the loop so that the query runs once, with all its parameters in place.
            ds->open();
            for (const QString &col : caso.columns)
                if (!ds->findField(col))
                    falhas << QStringLiteral("%1: sem a coluna %2").arg(ds->objectName(), col);
        } catch (const std::exception &e) {
            // Only exceptions derived from std::exception are turned into an entry; another type
            // would end the walk and fail the test directly.
            falhas << QStringLiteral("%1: %2").arg(ds->objectName(), sales::TDMTelemarketing::mensagemErro(e));
        }
    }
    // This list has no case in the table, because its query is put together by the routine called
    // here. It has its own try so that a failure is added to those already found instead of losing
    // them.
    try {
        // The client, agent and company are the ones used for the other datasets, so the whole
        // walk describes one and the same call. The routine must run before the columns can be
        // looked up.
        dm.ConsultaTabelaPreco(cliente, representante, 0, empresa, 0);
        for (const char *col : {"NUMERO_TABELA", "DESCRICAO", "SEQUENCIAL_TABELA_PRECO", "VARIACAO_UNIDADE_VENDIDA",
                                "TIPO_QTDE_NEGOCIADA", "PADRAO", "SITUACAO"})
            if (!dm.cds_tabelapreco.findField(QString::fromLatin1(col)))
                falhas << QStringLiteral("cds_tabelapreco: sem a coluna %1").arg(QString::fromLatin1(col));
    } catch (const std::exception &e) {
        falhas << QStringLiteral("cds_tabelapreco: %1").arg(sales::TDMTelemarketing::mensagemErro(e));
    }
    // An empty list means that every case opened and had its columns. Callers compare with an
    // empty QStringList, so a failing test prints the entries themselves.
    return falhas;
}

// Adds nothing to CallTest except a suite name of its own; the module and the helper that opens a
// dataset with parameters come from the base.
class TDMTelemarketingDataSetsTest : public CallTest {};

// Checks both directions: each case must name a dataset that opens, and each dataset of the module
// must have a case or be listed as opened by a routine. A dataset added to the module without a
// case makes this test fail.
TEST_F(TDMTelemarketingDataSetsTest, EveryDataSetOpensWithItsColumns)
{
    // Done before the walk, with the same client that the datasets are opened for.
    db::InsereClausulaIn(1, 500.0);
    EXPECT_EQ(abreTodos(*dm, 500, 7, 1), QStringList());

    // Every dataset of the module has a case above.
    QStringList nomes;
    for (const DataSetCase &caso : casos())
        nomes << caso.name;
    // Names listed here are excused from having a case. A new dataset belongs here only if its
    // query is built by a routine; otherwise it needs an entry in casos.
    const QStringList porRotina = {QStringLiteral("cds_tabelapreco"), QStringLiteral("Q_VerificaTabelaPrecoCliente"),
                                   QStringLiteral("CDS_Categoria")};
    // Holds names rather than a count, so a failure tells which dataset lacks a case.
    QStringList semCaso;
    for (data::DataSet *ds : dm->dataSets())
        if (!nomes.contains(ds->objectName()) && !porRotina.contains(ds->objectName()))
            semCaso << ds->objectName();
    EXPECT_EQ(semCaso, QStringList());

    // In place before the categories are fetched, so that a message raised on the way is caught by
    // the script instead of waiting for a user.
    ScriptedDialogs dialogs;
    // The arguments run company, agent, client, the reverse of abreTodos. Since all are numbers,
    // swapping them would still compile and simply ask for other records. The dataset is inspected
    // only after this call, which is what opens it.
    EXPECT_EQ(dm->buscaCategoriasPedido(1, 7, 500), 1);
    for (const char *col : {"SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO", "BLOQUEIO_POR_LIMITE", "GERAR_NOTA_REMESSA"})
        EXPECT_NE(dm->CDS_Categoria.findField(QString::fromLatin1(col)), nullptr) << col;
    // Checked outside the loop because of its accent: the loop reads its names as Latin-1, which
    // would turn the two UTF-8 bytes of the accented letter into two characters and never find the
    // column.
    EXPECT_NE(dm->CDS_Categoria.findField(QStringLiteral("Padrão")), nullptr);
}

// The formats are read after opening, since that is when they are applied. One check looks at the
// finished text and the others at the pattern, so both the setting and its effect are covered.
TEST_F(TDMTelemarketingDataSetsTest, DisplayFormatsAreSetWhenTheDataSetsOpen)
{
    abre(dm->CDS_Financeiro, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    // A limit of 5000 must come out with a point for thousands and a comma for decimals, the
    // Brazilian way, and with both decimals shown even when they are zero.
    EXPECT_EQ(dm->CDS_Financeiro.field(QStringLiteral("LIMITE_CREDITO")).displayText(), QStringLiteral("5.000,00"));
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 1.0}});
    // The pattern is compared as a whole string, so even a change that would display the same
    // numbers fails here. The quantity of an item and the total of quantities must share it.
    EXPECT_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("QTDE_UN")).displayFormat(), QStringLiteral("#,###,###,##0.##"));
    EXPECT_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("QTDE_UN_TOTAL")).displayFormat(),
              QStringLiteral("#,###,###,##0.##"));
}

// The demo database: every dataset opens on its volumes, for the first
// client that has an agent.
TEST(TDMTelemarketingDemoTest, EveryDataSetOpensOnTheDemoDatabase)
{
    // There is no fixture here, so the test sets up the database, connection and module itself.
    // Declaration order matters: locals are destroyed in reverse, so the connection, declared
    // later, goes away before the database it is connected to.
    TestDatabase db(TestDatabase::demoTemplate());
    // Fetches both codes in one text, separated by a blank. The ordering makes LIMIT 1 pick the
    // same pair on each run over the same data, and links with an exclusion date are passed over.
    const QString linha = db.scalar(QStringLiteral(
        "SELECT cr.codigo_cliente || ' ' || cr.codigo_representante FROM orvex_fin.cliente_representante cr"
        " WHERE cr.data_exclusao IS NULL ORDER BY cr.codigo_cliente, cr.codigo_representante LIMIT 1"));
    // The lowest company code serves both as the session's default and as the company parameter of
    // the datasets, so the two agree.
    const QString empresa = db.scalar(QStringLiteral("SELECT min(codigo_empresa) FROM orvex_fis.empresa"));
    // Must be an ASSERT: with no row the text is empty, the split below would give no second part,
    // and reading the agent from it would go out of range.
    ASSERT_FALSE(linha.isEmpty()) << "os dados de demonstração não têm cliente com agente";
    // For example, "12 7" gives client 12 and agent 7.
    const QStringList partes = linha.split(u' ');
    data::Connection conn;
    conn.setParams(db.connectionParams(QStringLiteral("teste")));
    // Set, like the connection parameters, before the connection is opened, so that it is already
    // there when the session is prepared.
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), empresa);
    // Has to be registered before open, because it runs as part of connecting; registered later it
    // would miss the only connection this test makes.
    conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    conn.open();
    // The db functions, such as InsereClausulaIn below, take no connection argument and rely on
    // this shared one, so it is set before the first of them is called.
    db::setConnection(&conn);
    {
        // The inner block makes the module go away while the connection is still open and still
        // the shared one.
        sales::TDMTelemarketing dm(nullptr, conn);
        db::InsereClausulaIn(1, partes[0].toDouble());
        // Here the replacement in abreTodos matters most: the codes written in the table belong to
        // the small fixture, and these come from the demo data.
        EXPECT_EQ(abreTodos(dm, partes[0].toDouble(), partes[1].toDouble(), empresa.toDouble()), QStringList());
    }
    // The shared pointer refers to a local variable, so it is cleared before that variable is
    // destroyed; otherwise a later test in the same process could reach a dead connection.
    db::setConnection(nullptr);
}

} // namespace

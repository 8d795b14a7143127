// The lookup routines that build statements at run time: price tables,
// order categories, the default charge kind and the product lists of the
// price-list filters.
#include "sales/module/TDMTelemarketing.h"

#include "data/Field.h"
#include "data/Query.h"
#include "core/Dialogs.h"

#include <QSet>
#include <cmath>
#include <stdexcept>

namespace orvex::sales {

namespace {

const QString SqlTolerancia = QStringLiteral(
    " SELECT /*PROG# 7526*/ TOLERANCIA FROM ORVEX_VEN.CATEGORIA_PEDIDO"
    " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO ");

// The client's own tables (their default flag kept) and the given table,
// each with the situation of its latest status entry ('L' when none).
// Listed only when the client has tables of its own.
const QString SqlVerificaTabelaPrecoCliente = QStringLiteral(
    "select tmp.numero_tabela ,tmp.descricao ,tmp.sequencial_tabela_preco ,tmp.variacao_unidade_vendida"
    " ,tmp.tipo_qtde_negociada ,max(tmp.padrao) padrao"
    " ,nvl((select o.situacao from orvex_ven.ocorrencia_tabela_preco o"
    "        where o.sequencial_tabela_preco = tmp.sequencial_tabela_preco"
    "        order by o.data desc, o.id_ocorrencia_tabela_preco desc limit 1), 'L') situacao"
    " from ( select t.numero_tabela ,t.numero_tabela||'-'||t.descricao descricao ,t.sequencial_tabela_preco"
    " ,t.variacao_unidade_vendida ,t.tipo_qtde_negociada ,ct.padrao"
    " from orvex_ven.tabela_preco t, orvex_fin.cliente_tabela_preco ct"
    " where ct.sequencial_tabela_preco = t.sequencial_tabela_preco and ct.codigo_cliente = :codigo_cliente"
    " union"
    " select t.numero_tabela ,t.numero_tabela||'-'||t.descricao descricao ,t.sequencial_tabela_preco"
    " ,t.variacao_unidade_vendida ,t.tipo_qtde_negociada ,0 padrao"
    " from orvex_ven.tabela_preco t"
    " where t.sequencial_tabela_preco = :sequencial_tabela_preco"
    " and exists (select 1 from orvex_fin.cliente_tabela_preco c where c.codigo_cliente = :codigo_cliente) ) tmp"
    " group by tmp.numero_tabela ,tmp.descricao ,tmp.sequencial_tabela_preco ,tmp.variacao_unidade_vendida"
    " ,tmp.tipo_qtde_negociada"
    " order by tmp.numero_tabela");

// The representative's tables plus the given one.
const QString SqlTabelaPrecoRepresentante = QStringLiteral(
    "select tmp.*, nvl((select o.situacao from orvex_ven.ocorrencia_tabela_preco o"
    " where o.sequencial_tabela_preco = tmp.sequencial_tabela_preco"
    " order by o.data desc, o.id_ocorrencia_tabela_preco desc limit 1), 'L') situacao from ("
    " select t.numero_tabela ,t.numero_tabela||'-'||t.descricao descricao ,t.sequencial_tabela_preco"
    " ,t.variacao_unidade_vendida ,t.tipo_qtde_negociada ,t.codigo_empresa ,0 padrao"
    " from orvex_ven.tabela_preco t, orvex_ven.tabela_preco_representante tr"
    " where tr.sequencial_tabela_preco = t.sequencial_tabela_preco and tr.codigo_representante = :codigo_representante"
    " and t.cancelado <> 1"
    " union"
    " select t.numero_tabela ,t.numero_tabela||'-'||t.descricao descricao ,t.sequencial_tabela_preco"
    " ,t.variacao_unidade_vendida ,t.tipo_qtde_negociada ,t.codigo_empresa ,0 padrao"
    " from orvex_ven.tabela_preco t where t.sequencial_tabela_preco = :sequencial_tabela_preco ) tmp ");

// Filters the outer tmp, so it acts on both halves of the union, the given table included. It has
// to be appended before the ORDER BY.
const QString SqlTabelaPrecoEmpresa = QStringLiteral(" where tmp.codigo_empresa = :codigo_empresa");
const QString SqlTabelaPrecoOrdem = QStringLiteral(" order by tmp.numero_tabela, tmp.sequencial_tabela_preco");

// The value selects whose categories buscaCategoriasPedido offers: 1 the client's, 2 both with the
// agent's first, 3 both with the client's first, and 0 the agent's.
const QString SqlFiltroCategoria = QStringLiteral(
    "SELECT /*PROG# 7526*/ FILTRO_CATEGORIA_PEDIDO FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Categories allowed for the company. The list does not filter on ATIVA:
// the warning's first hint ("Se a Categoria está ativa") is for the user to
// check, and a category the agent or client is linked to stays offered.
const QString SqlCategoriaEmpresa = QStringLiteral(
    " AND ((CP.PERMISSAO_EMPRESA = 1) AND EXISTS (SELECT 1 FROM ORVEX_VEN.CATEGORIA_PEDIDO_EMPRESA CE"
    " WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = :CODIGO_EMPRESA)"
    " OR (CP.PERMISSAO_EMPRESA = 0))");

// Column order matters twice here: SqlCategoriaOrdem sorts by the fifth column, and
// sqlCategoriaAmbos joins this list with the client's through UNION ALL. The statement ends inside
// its WHERE so that SqlCategoriaEmpresa can be appended. DEFAULT is a reserved word and needs the
// quotes.
const QString SqlCategoriaRepresentante = QStringLiteral(
    "SELECT /*PROG# 7526*/ CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CP.DESCRICAO DESCRICAO,"
    " CP.BLOQUEIO_POR_LIMITE, CP.GERAR_NOTA_REMESSA, CR.\"DEFAULT\" \"Padrão\", CP.CATEGORIA_DEFAULT"
    " FROM ORVEX_VEN.CATEGORIA_PEDIDO CP, ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR"
    " WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO"
    " AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");

// Must keep the same columns in the same order as SqlCategoriaRepresentante, because the combined
// list pairs them by position.
const QString SqlCategoriaCliente = QStringLiteral(
    "SELECT /*PROG# 7526*/ CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CP.DESCRICAO DESCRICAO,"
    " CP.BLOQUEIO_POR_LIMITE, CP.GERAR_NOTA_REMESSA, CC.\"DEFAULT\" \"Padrão\", CP.CATEGORIA_DEFAULT"
    " FROM ORVEX_VEN.CATEGORIA_PEDIDO CP, ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE CC"
    " WHERE CC.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO"
    " AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE");

// The 5 is the "Padrão" column of either list. This order is more than presentation:
// buscaCategoriasPedido returns the key of the first row.
const QString SqlCategoriaOrdem = QStringLiteral(
    " ORDER BY 5 DESC, CP.CATEGORIA_DEFAULT DESC, CP.SEQUENCIAL_CATEGORIA_PEDIDO");

// Both lists, tagged 'R' (agent) and 'C' (client); a category in both
// gives one row, the first tag of `direction` winning.
QString sqlCategoriaAmbos(const QString &direction)
{
    // 'R' sorts after 'C', so DESC favours the agent and ASC the client. If category 7 is in both
    // lists, DESC numbers the agent's row 1 and drops the client's. The tag also leads the final
    // order, so under DESC the agent's categories come before a default of the client. The texts
    // go in through a single arg call, which does not search the inserted SQL for further markers.
    return QStringLiteral(
               "SELECT T.SEQUENCIAL_CATEGORIA_PEDIDO, T.DESCRICAO, T.BLOQUEIO_POR_LIMITE, T.GERAR_NOTA_REMESSA, T.\"Padrão\""
               " FROM (SELECT T.*, ROW_NUMBER() over(PARTITION BY T.SEQUENCIAL_CATEGORIA_PEDIDO"
               " ORDER BY T.TIPO %1, T.\"Padrão\" DESC, T.CATEGORIA_DEFAULT DESC) LINHA"
               " FROM (SELECT 'R' TIPO, R.* FROM (%2) R UNION ALL SELECT 'C' TIPO, C.* FROM (%3) C) T) T"
               " WHERE T.LINHA = 1"
               " ORDER BY T.TIPO %1, T.\"Padrão\" DESC, T.CATEGORIA_DEFAULT DESC, T.SEQUENCIAL_CATEGORIA_PEDIDO")
        .arg(direction, SqlCategoriaRepresentante + SqlCategoriaEmpresa, SqlCategoriaCliente + SqlCategoriaEmpresa);
}

QString mensagemCategoria(const QString &quem)
{
    // The text in quem brings its own full stop, so the line has none after the marker.
    return QStringLiteral("Categoria de Pedido não localizada! \nVerifique: \n1) Se a Categoria está ativa\n"
                          "2) Se existe Categoria parametrizada para %1\n"
                          "3) Se a Categoria é permitida para a empresa do Pedido")
        .arg(quem);
}

// The client's charge kinds the condition allows, its default first. Each
// kind is linked to a client once, so the row count is the count of kinds.
const QString SqlEspecieCobrancaCliente = QStringLiteral(
    "SELECT /*PRG#270*/ COUNT(*) OVER() ESPECIE_COBRANCA, E.ID_ESPECIE_COBRANCA, E.DESCRICAO, EC.PADRAO,"
    " SUM(NVL(EC.PADRAO,0)) OVER() TOTAL_PADRAO"
    " FROM ORVEX_FIN.ESPECIE_COBRANCA E , ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC"
    " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " AND ORVEX_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"
    " ORDER BY NVL(EC.PADRAO,0) DESC, E.ID_ESPECIE_COBRANCA");

// Takes the latest order by creation date among those in 'F' for the same client, company and
// category. If that order has no charge kind the result is 0, which the caller reads as not found;
// older orders are not tried.
const QString SqlEspecieCobrancaUltimoFaturado = QStringLiteral(
    "SELECT /*PRG#270*/ NVL(P.ID_ESPECIE_COBRANCA, 0) ID_ESPECIE_COBRANCA FROM ORVEX_VEN.PEDIDO P"
    " WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    " AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO AND P.SITUACAO = 'F'"
    " ORDER BY P.DATA_CRIACAO DESC NULLS LAST, P.SEQUENCIAL_PEDIDO DESC LIMIT 1");

// An open-ended start: the order restriction may follow, and SqlListaProdutosFim must come last.
const QString SqlListaProdutos = QStringLiteral(
    "SELECT IP.SEQUENCIAL_PRODUTO FROM ORVEX_VEN.ITEM_PEDIDO IP, ORVEX_VEN.PEDIDO PD"
    " WHERE PD.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND PD.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"
    " AND PD.CODIGO_CLIENTE = :CODIGO_CLIENTE AND PD.CODIGO_EMPRESA = :CODIGO_EMPRESA");
// The orders travel as one array text such as {101,205}, so the statement has a single parameter
// however many orders there are.
const QString SqlListaProdutosPedidos = QStringLiteral(" AND PD.SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS NUMERIC[]))");
// The grouping gives each product one row even when it appears in several orders.
const QString SqlListaProdutosFim = QStringLiteral(" GROUP BY IP.SEQUENCIAL_PRODUTO ORDER BY IP.SEQUENCIAL_PRODUTO");

// A key as plain digits: no exponent, no separators (the product and order
// lists are texts of such keys).
QString numeroSql(double value)
{
    // Infinity and NaN have no plain digits, so they are refused here instead of entering a list
    // as text.
    if (!std::isfinite(value))
        throw std::invalid_argument("número inválido");
    // Below 1e15 a double holds whole numbers exactly and they fit a qint64, so 12345.0 becomes
    // "12345" with nothing lost.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fractions and larger values are written with six decimals and then trimmed: 12.5 goes from
    // "12.500000" to "12.5". The decimal point stops the loop, so zeros of the whole part survive,
    // and a point left at the end is removed afterwards.
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// A key of a result as plain digits.
QString numeroTexto(const QVariant &value)
{
    // A null or non-numeric value turns into "0" here, so a caller for whom null means no key has
    // to test for it first.
    return numeroSql(value.toDouble());
}

} // namespace

// Runs the client's statement first as a test. If it returns rows, the same statement fills
// cds_tabelapreco; if not, the representative's list does. The list is left open for the caller.
void TDMTelemarketing::ConsultaTabelaPreco(double ACodigoCliente, double ACodigoRepresentante,
                                           double ATabelaPrecoDescentralizada, double ACodigoEmpresa,
                                           double ASequencialTabelaPreco)
{
    // retornaListaProdutos has no such arguments and reads these three fields, so its result
    // follows the client, agent and company of the latest call here. They are set before any query
    // runs.
    m_clienteTabelaPreco = ACodigoCliente;
    m_representanteTabelaPreco = ACodigoRepresentante;
    m_empresaTabelaPreco = ACodigoEmpresa;

    Q_VerificaTabelaPrecoCliente.close();
    Q_VerificaTabelaPrecoCliente.setSql(SqlVerificaTabelaPrecoCliente);
    Q_VerificaTabelaPrecoCliente.setParam(QStringLiteral("CODIGO_CLIENTE"), ACodigoCliente);
    Q_VerificaTabelaPrecoCliente.setParam(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), ASequencialTabelaPreco);
    Q_VerificaTabelaPrecoCliente.open();

    QString sql;
    // The half of the union for the given table also demands that the client has tables, so an
    // empty result means the client has none, even when a table key was passed.
    if (!Q_VerificaTabelaPrecoCliente.isEmpty()) {
        sql = SqlVerificaTabelaPrecoCliente;
    } else {
        sql = SqlTabelaPrecoRepresentante;
        // The company filter applies only with the flag at 1 and no table given. With a table
        // given it could remove that very table when it belongs to another company.
        if (ATabelaPrecoDescentralizada == 1 && ASequencialTabelaPreco == 0)
            sql += SqlTabelaPrecoEmpresa;
        sql += SqlTabelaPrecoOrdem;
    }
    // The test query has done its work; the rows for use come from cds_tabelapreco, opened below.
    Q_VerificaTabelaPrecoCliente.close();

    // The values are bound (each statement names only some of them), so the
    // list can be reopened as it stands.
    cds_tabelapreco.close();
    cds_tabelapreco.setSql(sql);
    const std::pair<const char *, double> valores[] = {
        {"CODIGO_CLIENTE", ACodigoCliente},
        {"CODIGO_REPRESENTANTE", ACodigoRepresentante},
        {"CODIGO_EMPRESA", ACodigoEmpresa},
        {"SEQUENCIAL_TABELA_PRECO", ASequencialTabelaPreco},
    };
    // The client's statement names only the client and the table; the representative's names the
    // agent, the table and, with its filter, the company. Setting a name the statement lacks is
    // avoided by the test. The SQL writes these names in lower case, so the lookup depends on
    // names matching regardless of case.
    for (const auto &[nome, valor] : valores)
        if (cds_tabelapreco.hasParam(QString::fromLatin1(nome)))
            cds_tabelapreco.setParam(QString::fromLatin1(nome), valor);
    cds_tabelapreco.open();
}

// A category that does not exist and one with a null tolerance both give 0.0, so the caller cannot
// tell them from a tolerance of zero.
double TDMTelemarketing::toleranciaCategoria(const QVariant &sequencialCategoriaPedido)
{
    data::Query q(m_connection, SqlTolerancia);
    q.bind(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), sequencialCategoriaPedido);
    q.exec();
    return q.rowCount() > 0 && !q.value(0, 0).isNull() ? q.value(0, 0).toDouble() : 0.0;
}

// Leaves CDS_Categoria open with the categories on offer and returns the key of the first one, or
// 0 after a warning when there are none.
double TDMTelemarketing::buscaCategoriasPedido(double codigoEmpresa, double codigoRepresentante, double codigoCliente)
{
    // The company's category filter; any failure reads as mode 0. Read with
    // a statement of its own: BuscaValor turns the 8-bit value of a
    // NUMBER(1) column into a character, not into digits.
    int modo = 0;
    try {
        data::Query q(m_connection, SqlFiltroCategoria);
        q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
        q.exec();
        bool ok = false;
        modo = q.scalar().toInt(&ok);
        // A null, a text that is not a number and a value outside 0 to 3 all end in mode 0, the
        // agent's list.
        if (!ok || modo < 0 || modo > 3)
            modo = 0;
    } catch (...) {
        modo = 0;
    }

    QString sql;
    QString quem;
    switch (modo) {
    case 1:
        // The pieces only form valid SQL in this order: the list with its WHERE, the company's
        // condition that starts with AND, then the ORDER BY.
        sql = SqlCategoriaCliente + SqlCategoriaEmpresa + SqlCategoriaOrdem;
        quem = QStringLiteral("o Cliente.");
        break;
    case 2:
        // DESC puts the agent's tag first, so the agent's categories lead and win over the same
        // ones of the client.
        sql = sqlCategoriaAmbos(QStringLiteral("DESC"));
        quem = QStringLiteral("o Cliente ou Agente.");
        break;
    case 3:
        // The reverse of mode 2: ASC puts the client's categories first.
        sql = sqlCategoriaAmbos(QStringLiteral("ASC"));
        quem = QStringLiteral("o Cliente ou Agente.");
        break;
    default:
        sql = SqlCategoriaRepresentante + SqlCategoriaEmpresa + SqlCategoriaOrdem;
        quem = QStringLiteral("o Agente.");
        break;
    }

    CDS_Categoria.close();
    CDS_Categoria.setSql(sql);
    // The parameters depend on the mode: the client's list has no representative and the agent's
    // list has no client, while the combined ones use all three. Each value is set only where the
    // statement names it.
    if (CDS_Categoria.hasParam(QStringLiteral("CODIGO_EMPRESA")))
        CDS_Categoria.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    if (CDS_Categoria.hasParam(QStringLiteral("CODIGO_REPRESENTANTE")))
        CDS_Categoria.setParam(QStringLiteral("CODIGO_REPRESENTANTE"), codigoRepresentante);
    if (CDS_Categoria.hasParam(QStringLiteral("CODIGO_CLIENTE")))
        CDS_Categoria.setParam(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    CDS_Categoria.open();

    if (CDS_Categoria.isEmpty()) {
        // The warning names the parties whose links were searched in this mode, so the user knows
        // which registration to check.
        Dialogs::warning(mensagemCategoria(quem));
        return 0;
    }
    // The ORDER BY has already put the preferred category on top, so the first row is the choice.
    CDS_Categoria.first();
    return CDS_Categoria.field(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asDouble();
}

// Keeps one company's parameters loaded and queries again only when the company changes. A change
// to the stored parameters is not seen while the query stays open for the same company.
void TDMTelemarketing::refreshParametrosVendas(double codigoEmpresa)
{
    // Being open is tested first because the parameter alone does not show that rows were loaded
    // for it. Comparing doubles exactly works here, as the company's code is stored and compared
    // without arithmetic.
    if (Q_ParametrosVendas.isActive()
        && Q_ParametrosVendas.param(QStringLiteral("CODIGO_EMPRESA")).toDouble() == codigoEmpresa)
        return;
    Q_ParametrosVendas.close();
    Q_ParametrosVendas.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    Q_ParametrosVendas.open();
}

// Tries three sources in turn and stops at the first that gives a kind other than 0: the client's
// own kinds, the latest invoiced order, then the company's default. The result is 0 when none has
// one.
double TDMTelemarketing::buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente, double codigoCategoria,
                                                    double sequencialCondicaoPagamento)
{
    double especie = 0;
    {
        data::Query q(m_connection, SqlEspecieCobrancaCliente);
        q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
        q.bind(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), sequencialCondicaoPagamento);
        q.exec();
        // The query sorts the default first and then by key. With kinds 3 and 8 where 8 has PADRAO
        // 1, row 0 is 8; with PADRAO 0 in both it is 3.
        if (q.rowCount() > 0)
            especie = q.value(0, QStringLiteral("ID_ESPECIE_COBRANCA")).toDouble();
    }
    if (especie == 0) {
        data::Query q(m_connection, SqlEspecieCobrancaUltimoFaturado);
        q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
        q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
        q.bind(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), codigoCategoria);
        q.exec();
        especie = q.scalar().toDouble();
    }
    if (especie == 0) {
        // The parameters must be those of this order's company, so the shared query is brought up
        // to date before it is read. If the company has no row, the kind stays 0.
        refreshParametrosVendas(codigoEmpresa);
        if (!Q_ParametrosVendas.isEmpty())
            especie = Q_ParametrosVendas.field(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO")).asDouble();
    }
    return especie;
}

// Returns the products of the client's orders with the agent at the company, as "12, 45", or an
// empty text when there are none. ConsultaTabelaPreco has to run first, since it sets the three
// keys bound below.
QString TDMTelemarketing::retornaListaProdutos(TFiltroProduto filtroProduto)
{
    QStringList pedidos;
    if (filtroProduto == fpUltimasCompras && CDS_UltimasCompras.isActive()) {
        // The column's position is looked up once and the rows are read by index, so the cursor of
        // the purchases list stays where the user left it.
        const int campo = CDS_UltimasCompras.field(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
        // Several rows may belong to one order. The set filters the repeats while the list keeps
        // the order in which they were met.
        QSet<QString> vistos;
        for (int row = 0; row < CDS_UltimasCompras.recordCount(); ++row) {
            const QVariant v = CDS_UltimasCompras.valueAt(row, campo);
            if (v.isNull())
                continue;
            const QString pedido = numeroTexto(v);
            if (!vistos.contains(pedido)) {
                vistos.insert(pedido);
                pedidos << pedido;
            }
        }
    }

    QString sql = SqlListaProdutos;
    // Without collected orders the restriction is left out, so another filter, a closed list or
    // one with no order keys yields the products of all orders matching the three keys, not an
    // empty result.
    if (!pedidos.isEmpty())
        sql += SqlListaProdutosPedidos;
    sql += SqlListaProdutosFim;
    data::Query q(m_connection, sql);
    q.bind(QStringLiteral("CODIGO_REPRESENTANTE"), m_representanteTabelaPreco);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), m_clienteTabelaPreco);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), m_empresaTabelaPreco);
    // The placeholder exists only when the restriction was appended, so this binding repeats the
    // same test. The keys are plain digits and need no quoting inside the braces.
    if (!pedidos.isEmpty())
        q.bind(QStringLiteral("PEDIDOS"), QStringLiteral("{%1}").arg(pedidos.join(u',')));
    q.exec();
    QStringList produtos;
    for (int row = 0; row < q.rowCount(); ++row)
        produtos << numeroTexto(q.value(row, 0));
    return produtos.join(QStringLiteral(", "));
}

// Lists the products of the open price list that have a promotion or an owed cut. It works on the
// rows already loaded and runs no query; a closed list gives an empty text.
QString TDMTelemarketing::retornaPedidosCortesPromocao()
{
    if (!CDS_ConsultaPrecos.isActive())
        return {};
    // Read row by row without moving the cursor, so no control repaints.
    CDS_ConsultaPrecos.disableControls();
    QStringList produtos;
    // The field lookups and numeroTexto may throw, so they run inside the try. Both ways out
    // enable the controls once, matching the single disable above; otherwise the grid would stay
    // frozen after an error.
    try {
        const int produto = CDS_ConsultaPrecos.field(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
        const int promocoes = CDS_ConsultaPrecos.field(QStringLiteral("PROMOCOES")).index();
        const int cortes = CDS_ConsultaPrecos.field(QStringLiteral("CORTES")).index();
        for (int row = 0; row < CDS_ConsultaPrecos.recordCount(); ++row) {
            // Both columns are 0 or 1 flags computed by the price list's query, and either one is
            // enough. The keys follow the order of the list's rows.
            if (CDS_ConsultaPrecos.valueAt(row, promocoes).toDouble() > 0
                || CDS_ConsultaPrecos.valueAt(row, cortes).toDouble() > 0)
                produtos << numeroTexto(CDS_ConsultaPrecos.valueAt(row, produto));
        }
    } catch (...) {
        CDS_ConsultaPrecos.enableControls();
        throw;
    }
    CDS_ConsultaPrecos.enableControls();
    // The separator here has a blank on both sides of the comma, unlike the one in
    // retornaListaProdutos, so code that splits both texts should trim the pieces.
    return produtos.join(QStringLiteral(" , "));
}

} // namespace orvex::sales

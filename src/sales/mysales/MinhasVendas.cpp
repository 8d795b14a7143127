/*
 * Loads the orders the login typed in a period and narrows them by situation. abre sets the
 * query's parameters and opens the dataset; filtraSituacao runs the same query again and then
 * filters the fetched rows with the text FiltroSituacaoVendas builds. Either open fires the
 * AfterOpen handler, where preparaCampos gives the fields their formats and visibility. The footer
 * count and the state of the action buttons are read from the dataset when asked, so nothing has
 * to be kept in step with it.
 */
#include "sales/mysales/MinhasVendas.h"

#include "sales/mysales/FiltroSituacaoVendas.h"
#include "data/Field.h"

#include <QDateTime>

namespace orvex::sales {

// The orders typed by the login in the company and period, classified by
// orvex_ven.situacao_pedido (the view reads the order's own columns, so the
// company, period and typist conditions reach the order index). The period's
// end is exclusive at the next midnight so an order emitted late on the last
// day stays in. With MINHAVENDAAGENTE 0 only the orders whose agent is the
// login's own (an employee of the agent's entity with the login's user name).
// DESCONTO is the amount the negotiated prices are below the table's.
const QString MinhasVendas::SqlMinhasVendas = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/
       X.*,
       SUM(X.VALOR_TOTAL) OVER () AS VALOR_TOTAL_GERAL,
       SUM(X.PESO) OVER () AS TOTAL_PESO,
       COUNT(*) OVER () AS TOTAL_PEDIDO
  FROM (SELECT S.NUMERO_PEDIDO, S.CODIGO_EMPRESA, CAT.DESCRICAO AS DESC_CATEGORIA_PEDIDO,
               ROM.NUMERO_ROMANEIO, PEDIDO.DATA_ENTREGA, PEDIDO.CODIGO_CLIENTE,
               C.NOME_FANTAZIA AS NOME_FANTASIA, C.RAZAO_SOCIAL,
               S.PESO, COALESCE(D.DESCONTO, 0) AS DESCONTO, S.VALOR_TOTAL, S.SITUACAO_PED,
               S.CODIGO_REPRESENTANTE, REP.NOME_FANTASIA AS NOME_REPRESENTANTE,
               TP.DESCRICAO AS DESC_TABELA_PRECO, CP.DESCRICAO AS DESC_CONDICAO_PAGAMENTO,
               EC.DESCRICAO AS DESC_ESPECIE_COBRANCA, C.TIPO_PESSOA, C.CGC AS CGC_CLIENTE, C.CEP,
               C.CIDADE AS DESC_CIDADE, C.UF, RV.DESCRICAO AS DESC_REGIAO_VENDA,
               S.MODELO, S.ESPECIE, S.NOTA_SAIDA, S.SERIE, S.SITUACAO_NF,
               S.DATA_CRIACAO_TRATADA, PEDIDO.USUARIO_CRIACAO, PEDIDO.DATA_ALTERACAO, PEDIDO.USUARIO_ALTERACAO,
               PEDIDO.DATA_EMISSAO, S.USUARIO_DIGITACAO,
               S.SEQUENCIAL_PEDIDO, S.SITUACAO_PED_FILTRO, S.SITUACAO, S.FECHADO, S.SITUACAO_SINTEGRA,
               S.DESCRICAO_SITUACAO_SINTEGRA, S.PEDIDO_MINIMO, S.QUANTIA_ITENS, S.COUNT_EXPEDIDO,
               S.QUANTIDADE_PESO, S.QUANTIDADE_EXPEDIDO, S.PEDIDO_MIX, S.CORTE_AUTOMATICO_PEDIDO,
               C.CGC_MATRIZ, PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.SEQUENCIAL_TABELA_PRECO,
               PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.CARTAO_SITUACAO,
               PEDIDO.DISTRIBUICAO_REDE, COALESCE(PEDIDO.SEQUENCIAL_PEDIDO_ORIGEM, 0) AS SEQUENCIAL_PEDIDO_ORIGEM,
               PEDIDO.DESCONTO_PROMOCIONAL, PEDIDO.DESCONTO_ESPECIAL, PEDIDO.DESCONTO_DUPLICATA, PEDIDO.VALOR_FRETE,
               1 AS QTD_PEDIDOS
          FROM ORVEX_VEN.SITUACAO_PEDIDO S
          JOIN ORVEX_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO
          LEFT JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE
          LEFT JOIN ORVEX_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = S.CODIGO_REPRESENTANTE
          LEFT JOIN ORVEX_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO
          LEFT JOIN ORVEX_VEN.ROMANEIO ROM ON ROM.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO
          LEFT JOIN ORVEX_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
          LEFT JOIN ORVEX_VEN.CONDICAO_PAGAMENTO CP
                 ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO
          LEFT JOIN ORVEX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA
          LEFT JOIN ORVEX_VEN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA
          LEFT JOIN LATERAL (
               SELECT SUM(GREATEST(COALESCE(IP.VALOR_UNITARIO_TABELA, 0) - COALESCE(IP.VALOR_UNITARIO, 0), 0)
                          * COALESCE(IP.QUANTIDADE, 0)) AS DESCONTO
                 FROM ORVEX_VEN.ITEM_PEDIDO IP
                WHERE IP.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO) D ON TRUE
         WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND S.DATA_EMISSAO >= CAST(:DATA AS timestamp)
           AND S.DATA_EMISSAO < CAST(:DATA_FINAL AS timestamp) + interval '1 day'
           AND S.SEQUENCIAL_PEDIDO > 0
           AND S.USUARIO_DIGITACAO = orvex.usuario()
           AND (:MINHAVENDAAGENTE = 1
                OR EXISTS (SELECT 1 FROM ORVEX_RH.FUNCIONARIO F
                            WHERE F.ID_ENTIDADE = REP.ID_ENTIDADE
                              AND upper(F.USERNAME) = S.USUARIO_DIGITACAO))) X
 ORDER BY X.NUMERO_PEDIDO DESC
)SQL");

MinhasVendas::MinhasVendas(data::Connection &connection, QObject *parent)
    : QObject(parent)
    , CDS_MinhasVendas(connection, this)
{
    CDS_MinhasVendas.setObjectName(QStringLiteral("CDS_MinhasVendas"));
    CDS_MinhasVendas.setSql(SqlMinhasVendas);
    // Hooked to the event instead of called from abre, because filtraSituacao reopens the dataset
    // as well and its fields need the same formats and visibility.
    CDS_MinhasVendas.setHandler(data::DataSet::Event::AfterOpen, [this](data::DataSet &) { preparaCampos(); });
}

void MinhasVendas::abre(const Parametros &p)
{
    // Closed first, so that the open below starts afresh and fetches with the new parameters.
    CDS_MinhasVendas.close();
    // A filter left on by an earlier filtraSituacao would hide rows of the new period. After abre
    // all situations show until filtraSituacao is called again.
    CDS_MinhasVendas.setFiltered(false);
    CDS_MinhasVendas.setParam(QStringLiteral("CODIGO_EMPRESA"), p.codigoEmpresa);
    // An invalid date goes in as null. The comparison with it is then null in the WHERE, so the
    // query returns no row instead of an open-ended period.
    CDS_MinhasVendas.setParam(QStringLiteral("DATA"), p.data.isValid() ? QVariant(QDateTime(p.data, QTime(0, 0))) : QVariant());
    // Midnight matters here, since the SQL adds one day to this value: a last day of the 31st
    // becomes "before the 1st at 00:00", which takes in an order emitted on the 31st at 23:59.
    CDS_MinhasVendas.setParam(QStringLiteral("DATA_FINAL"),
                              p.dataFinal.isValid() ? QVariant(QDateTime(p.dataFinal, QTime(0, 0))) : QVariant());
    // 1 makes the agent condition of the SQL true by itself; 0 leaves the decision to its EXISTS.
    CDS_MinhasVendas.setParam(QStringLiteral("MINHAVENDAAGENTE"), p.minhaVendaAgente ? 1 : 0);
    // Set before the open, so if the open throws, filtraSituacao can still try again with these
    // parameters.
    m_parametrosDados = true;
    CDS_MinhasVendas.open();
}

void MinhasVendas::filtraSituacao(const QStringList &codigos)
{
    // Until abre has run there is no company or period to query with.
    if (!m_parametrosDados)
        return;
    CDS_MinhasVendas.close();
    CDS_MinhasVendas.open();
    // The filter works on rows already fetched, so the window totals of the SQL still cover the
    // whole period: with 10 orders fetched and 3 left by the filter, TOTAL_PEDIDO still reads 10.
    // The footer uses the dataset's count instead.
    CDS_MinhasVendas.setFilter(FiltroSituacaoVendas::expressao(codigos));
    CDS_MinhasVendas.setFiltered(true);
}

// Takes the number from the caller, so the text can be made without a dataset; 3 gives "3
// Pedidos".
QString MinhasVendas::contagemPedidos(int quantidade)
{
    return quantidade == 0 ? QString() : QString::number(quantidade) + QStringLiteral(" Pedidos");
}

QString MinhasVendas::contagemPedidos() const
{
    // A closed dataset is taken as 0 without being asked for its count, which leaves the footer
    // blank before the first load.
    return contagemPedidos(CDS_MinhasVendas.isActive() ? CDS_MinhasVendas.count() : 0);
}

bool MinhasVendas::acoesHabilitadas() const
{
    return CDS_MinhasVendas.isActive() && !CDS_MinhasVendas.isEmpty();
}

bool MinhasVendas::mostraRazaoSocial(const QString &tipoNomeCliente)
{
    // An exact match: a lower-case "r", an empty text or another code keeps "Nome Fantasia".
    return tipoNomeCliente == QStringLiteral("R");
}

void MinhasVendas::preparaCampos()
{
    // Each name must be a column of SqlMinhasVendas, so a column renamed or dropped there has to
    // change here too. In these masks mm is the month, which is why the minutes are written nn.
    const std::pair<const char *, const char *> formatos[] = {
        {"PESO", ",0.000"},
        {"DESCONTO", ",0.00"},
        {"VALOR_TOTAL", ",0.00"},
        {"DESCONTO_PROMOCIONAL", ",0.000000"},
        {"DESCONTO_ESPECIAL", ",0.00"},
        {"DESCONTO_DUPLICATA", ",0.00"},
        {"VALOR_FRETE", ",0.00"},
        {"DATA_ENTREGA", "dd/mm/yyyy"},
        {"DATA_ALTERACAO", "dd/mm/yyyy hh:nn:ss"},
        {"DATA_EMISSAO", "dd/mm/yyyy"},
    };
    for (const auto &[campo, formato] : formatos)
        CDS_MinhasVendas.field(QString::fromLatin1(campo)).setDisplayFormat(QString::fromLatin1(formato));
    // The grid lays out the columns up to DATA_EMISSAO; the rest stay readable.
    const QStringList &mostrados = colunasGrade();
    // Case is ignored because PostgreSQL folds unquoted column names to lower case, so
    // NUMERO_PEDIDO can come back as numero_pedido. An exact match would then hide the whole grid.
    for (data::Field *f : CDS_MinhasVendas.fields())
        f->setVisible(mostrados.contains(f->name(), Qt::CaseInsensitive));
}

// The names follow the SELECT list from NUMERO_PEDIDO to DATA_EMISSAO. preparaCampos tests only
// whether a name is present, so a new column of the query stays hidden until it is added here.
const QStringList &MinhasVendas::colunasGrade()
{
    static const QStringList lista = {
        QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DESC_CATEGORIA_PEDIDO"),
        QStringLiteral("NUMERO_ROMANEIO"), QStringLiteral("DATA_ENTREGA"), QStringLiteral("CODIGO_CLIENTE"),
        QStringLiteral("NOME_FANTASIA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("PESO"),
        QStringLiteral("DESCONTO"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("SITUACAO_PED"),
        QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("NOME_REPRESENTANTE"),
        QStringLiteral("DESC_TABELA_PRECO"), QStringLiteral("DESC_CONDICAO_PAGAMENTO"),
        QStringLiteral("DESC_ESPECIE_COBRANCA"), QStringLiteral("TIPO_PESSOA"), QStringLiteral("CGC_CLIENTE"),
        QStringLiteral("CEP"), QStringLiteral("DESC_CIDADE"), QStringLiteral("UF"), QStringLiteral("DESC_REGIAO_VENDA"),
        QStringLiteral("MODELO"), QStringLiteral("ESPECIE"), QStringLiteral("NOTA_SAIDA"), QStringLiteral("SERIE"),
        QStringLiteral("SITUACAO_NF"), QStringLiteral("DATA_CRIACAO_TRATADA"), QStringLiteral("USUARIO_CRIACAO"),
        QStringLiteral("DATA_ALTERACAO"), QStringLiteral("USUARIO_ALTERACAO"), QStringLiteral("DATA_EMISSAO")};
    return lista;
}

} // namespace orvex::sales

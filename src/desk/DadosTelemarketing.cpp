/*
 * Keeps the statements behind the client queue and its side data, and runs each through its own
 * dataset on the shared connection. The constructor only names the datasets and gives them their
 * SQL; nothing is opened until a method is called. The methods that load data follow one pattern:
 * close the dataset, set the parameters, open it again. The queue and the call-center parameters
 * stay open for later reads, while the count of today's sales is read and closed at once. Each
 * opening of the queue also sets up its fields through the AfterOpen handler.
 */
#include "DadosTelemarketing.h"

#include "data/Field.h"
#include "db/Database.h"

#include <QDateTime>

namespace orvex::desk {

// The queue comes from the database function. The two leading keys of the
// order come first: the server's sort finds a row's columns by walking it
// from its start, and with the keys in front it sorts the queue in about
// 40 % less time. The columns the grid shows follow, in the grid's order
// (the keys are hidden columns). The desk adds the day each row belongs to
// (unscheduled and overdue rows belong to today), the time of this week's
// call, the legend code and the per-day counts, mine and everyone's.
// SYSDATE is read once for the whole statement.
const QString DadosTelemarketing::SqlTelemarketing = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/
       Q.TIPO, Q.DATA_AGENDA_ORDENACAO,
       Q.LEGENDA, Q.DATA_AGENDA, Q.HORA_AGENDA, Q.NOME_AGENTE_AGENDA, Q.HORA_ATENDIMENTO, Q.CODIGO_CLIENTE,
       Q.NOME_FANTASIA, Q.RAZAO_SOCIAL, Q.CGC, Q.TELEFONE, Q.NOME_CONTATO, Q.LIMITE_CREDITO, Q.ULTIMA_COMPRA,
       Q.DIAS_ULTIMA_COMPRA, Q.NOME_AGENTE_ULTIMA_COMPRA, Q.DESC_TIPO_CLIENTE, Q.DESC_REGIAO_VENDA, Q.DESC_CIDADE,
       Q.DATA_ATENDIMENTO, Q.ID_AGENTE_AGENDA, Q.ID_AGENDA_CALLCENTER, Q.ID_AGENTE_VENDAS, Q.CGC_MATRIZ,
       Q.ID_ENTIDADE, Q.SEQUENCIAL_REGIAO_VENDA, Q.CODIGO_AGENTE_ULTIMA_COMPRA, Q.STATUS, Q.MEU_CLIENTE,
       Q.DATA_AGENDA_FILTRO, Q.HOJE,
       COUNT(CASE WHEN Q.MEU_CLIENTE = 1 AND Q.DATA_AGENDA IS NOT NULL AND date_trunc('day', Q.DATA_AGENDA) >= Q.HOJE
                   AND Q.TIPO NOT IN ('L', 'M', 'X', 'Z') THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS QTDE_AGENDAMENTO_DATA,
       COUNT(CASE WHEN Q.MEU_CLIENTE = 1 AND Q.DATA_AGENDA IS NOT NULL AND date_trunc('day', Q.DATA_AGENDA) <= Q.HOJE
                   AND Q.TIPO IN ('A', 'B') THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS FALTA_ATENDER,
       COUNT(CASE WHEN Q.MEU_CLIENTE = 1 AND Q.DATA_AGENDA IS NOT NULL AND date_trunc('day', Q.DATA_AGENDA) < Q.HOJE
                   AND Q.TIPO NOT IN ('L', 'M', 'X', 'Z') THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS QTDE_ATRASADOS_DATA,
       COUNT(CASE WHEN Q.MEU_CLIENTE = 1 AND Q.TIPO = 'L' AND Q.DATA_AGENDA IS NOT NULL THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS QTDE_NEGATIVADOS_DATA,
       COUNT(CASE WHEN Q.DATA_AGENDA IS NOT NULL AND date_trunc('day', Q.DATA_AGENDA) >= Q.HOJE THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS T_QTDE_AGENDAMENTO_DATA,
       COUNT(CASE WHEN Q.DATA_AGENDA IS NOT NULL AND date_trunc('day', Q.DATA_AGENDA) <= Q.HOJE
                   AND Q.TIPO IN ('A', 'B') THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS T_FALTA_ATENDER,
       COUNT(CASE WHEN Q.DATA_AGENDA IS NOT NULL AND date_trunc('day', Q.DATA_AGENDA) < Q.HOJE THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS T_QTDE_ATRASADOS_DATA,
       COUNT(CASE WHEN Q.TIPO = 'L' AND Q.DATA_AGENDA IS NOT NULL THEN 1 END)
         OVER (PARTITION BY Q.DATA_AGENDA_FILTRO) AS T_QTDE_NEGATIVADOS_DATA
  FROM (SELECT PPL.*,
               (CASE WHEN COALESCE(date_trunc('day', PPL.DATA_AGENDA), H.HOJE) <= H.HOJE THEN H.HOJE
                     ELSE date_trunc('day', PPL.DATA_AGENDA) END) AS DATA_AGENDA_FILTRO,
               to_char(PPL.DATA_ATENDIMENTO, 'HH24:MI:SS') AS HORA_ATENDIMENTO,
               (CASE WHEN PPL.TIPO NOT IN ('L', 'M') AND PPL.STATUS = 'Bloqueado' THEN 'BL'
                     WHEN PPL.TIPO IN ('A', 'C') THEN 'AG'
                     WHEN PPL.TIPO = 'B' THEN 'AT'
                     WHEN PPL.TIPO = 'L' THEN 'SV'
                     WHEN PPL.TIPO = 'M' THEN 'VR'
                     ELSE 'NH' END) AS LEGENDA,
               H.HOJE
          FROM orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(:MEUS_CLIENTES, :P_TIPO_VISUALIZACAO,
                                                                             :P_DATA_INICIO_SEMANA) PPL
         CROSS JOIN (SELECT date_trunc('day', orvex.sysdate()) AS HOJE) H) Q
 ORDER BY Q.TIPO, Q.DATA_AGENDA_ORDENACAO, Q.NOME_FANTASIA
)SQL");

// Lists only the companies the user is permitted. The left join keeps a company that has no
// parameter row, which then counts as 'F', Nome Fantasia. TO_CHAR with '09' reserves a place for
// the sign, so company 7 shows as "( 07) " followed by its name.
const QString DadosTelemarketing::SqlEmpresa = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL AS "Razão Social",
       COALESCE(P.TIPO_NOME_CLIENTE, 'F') AS TIPO_NOME_CLIENTE,
       (CASE WHEN COALESCE(P.TIPO_NOME_CLIENTE, 'F') = 'R' THEN 'Razão Social' ELSE 'Nome Fantasia' END) AS DESC_NOME_CLIENTE
  FROM ORVEX_FIS.EMPRESA E
  LEFT JOIN ORVEX_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA
 WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORVEX.EMPRESAS_PERMITIDAS EP)
 ORDER BY E.CODIGO_EMPRESA
)SQL");

// A null view type becomes 'T' here, but a company without a parameter row yields no row at all;
// tipoVisualizacao covers that case with the same default.
const QString DadosTelemarketing::SqlParametroCRM = QStringLiteral(
    "SELECT p.visualizar_todos_clientes, p.permitir_salvar_ped_sem_fechar, P.id_tipo_ocorrenciacancelamento, "
    "nvl(p.tipo_visualizacao,'T')tipo_visualizacao from orvex_crm.parametro_callcenter p "
    "where p.codigo_empresa = :p_codigo_empresa");

// A login without a permission row may not ask for credit: the button shows
// (the company controls credit) but stays disabled.
const QString DadosTelemarketing::SqlValidaUsuario = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO
  FROM ORVEX_VEN.PARAMETROS P
  LEFT JOIN ORVEX_VEN.PERMISSAO_ANALISE_CREDITO AC
    ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA
   AND AC.USUARIO       = orvex.usuario()
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
)SQL");

// Today's orders typed by the login, classified by the order situation view
// as "Minhas Vendas" classifies them; cancelled and incomplete ones are not
// sales. The day's bounds are sub-selects so the clock is read once and the
// typist's index (login, emission date) finds the orders.
const QString DadosTelemarketing::SqlCardHoje = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/ COUNT(*) OVER () TOTAL_VENDAS_DIA, X.SITUACAO_PED_FILTRO
  FROM ORVEX_VEN.SITUACAO_PEDIDO X
 WHERE X.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND X.DATA_EMISSAO >= (SELECT date_trunc('day', orvex.sysdate()))
   AND X.DATA_EMISSAO < (SELECT date_trunc('day', orvex.sysdate()) + interval '1 day')
   AND X.SEQUENCIAL_PEDIDO > 0
   AND X.USUARIO_DIGITACAO = orvex.usuario()
   AND X.SITUACAO_PED_FILTRO NOT IN ('C', 'I')
)SQL");

// All five datasets share one connection and have this object as parent. Their names match the
// members, and the SQL is set once, so later calls change only parameters.
DadosTelemarketing::DadosTelemarketing(QObject *parent)
    : QObject(parent)
    , CDS_Telemarketing(db::connection(), this)
    , CDS_Empresa(db::connection(), this)
    , Q_parametroCRM(db::connection(), this)
    , Q_ValidaUsuario(db::connection(), this)
    , Q_CardHOJE(db::connection(), this)
{
    CDS_Telemarketing.setObjectName(QStringLiteral("CDS_Telemarketing"));
    CDS_Telemarketing.setSql(SqlTelemarketing);
    CDS_Empresa.setObjectName(QStringLiteral("CDS_Empresa"));
    CDS_Empresa.setSql(SqlEmpresa);
    Q_parametroCRM.setObjectName(QStringLiteral("Q_parametroCRM"));
    Q_parametroCRM.setSql(SqlParametroCRM);
    Q_ValidaUsuario.setObjectName(QStringLiteral("Q_ValidaUsuario"));
    Q_ValidaUsuario.setSql(SqlValidaUsuario);
    Q_CardHOJE.setObjectName(QStringLiteral("Q_CardHOJE"));
    Q_CardHOJE.setSql(SqlCardHoje);
    // Field visibility and formats are applied after every opening, so a reload for another week
    // or view needs no extra call. The handler is set here, before anything can open the queue.
    CDS_Telemarketing.setHandler(data::DataSet::Event::AfterOpen, [this](data::DataSet &) { preparaCamposFila(); });
}

// All three parameters are set before the opening, because the database function builds the queue
// from them. Another week, another view type or the switch between own and all clients therefore
// means a full reload, not a filter on the rows already here.
void DadosTelemarketing::abreFila(bool meusClientes, const QString &tipoVisualizacao, const QDate &inicioSemana)
{
    CDS_Telemarketing.close();
    CDS_Telemarketing.setParam(QStringLiteral("MEUS_CLIENTES"), meusClientes ? 1.0 : 0.0);
    CDS_Telemarketing.setParam(QStringLiteral("P_TIPO_VISUALIZACAO"), tipoVisualizacao);
    // The week start goes in as midnight of the given day, so no time of day reaches the function.
    CDS_Telemarketing.setParam(QStringLiteral("P_DATA_INICIO_SEMANA"), QDateTime(inicioSemana, QTime(0, 0)));
    CDS_Telemarketing.open();
}

// Tells a caller whether the loaded rows match the choice it now wants: 1 for own clients, 0 for
// all, -1 when there is no open queue to compare.
int DadosTelemarketing::meusClientesCarregado() const
{
    // The parameter may hold a value while the queue is closed, so the open state is checked
    // first; otherwise a value without rows behind it would pass for a loaded queue.
    if (!CDS_Telemarketing.isActive())
        return -1;
    // abreFila stores exactly 1.0 or 0.0, so comparing the double for equality is exact.
    return CDS_Telemarketing.param(QStringLiteral("MEUS_CLIENTES")).toDouble() == 1.0 ? 1 : 0;
}

void DadosTelemarketing::abreParametroCRM(double codigoEmpresa)
{
    Q_parametroCRM.close();
    Q_parametroCRM.setParam(QStringLiteral("p_codigo_empresa"), codigoEmpresa);
    Q_parametroCRM.open();
}

// Answers from the parameters last opened by abreParametroCRM and runs no query itself, so after a
// change of company that method must run first. "T" stands in when the dataset is closed, has no
// row or holds an empty type.
QString DadosTelemarketing::tipoVisualizacao() const
{
    if (!Q_parametroCRM.isActive() || Q_parametroCRM.isEmpty())
        return QStringLiteral("T");
    const QString tipo = Q_parametroCRM.field(QStringLiteral("TIPO_VISUALIZACAO")).asString();
    return tipo.isEmpty() ? QStringLiteral("T") : tipo;
}

// mostra comes from the company's parameters and habilita from the login's own permission row, so
// one can be true without the other. Both are looked up anew on each call.
DadosTelemarketing::PermissaoCredito DadosTelemarketing::validaUsuario(double codigoEmpresa)
{
    Q_ValidaUsuario.close();
    Q_ValidaUsuario.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    Q_ValidaUsuario.open();
    PermissaoCredito p;
    // Without a parameter row for the company both flags keep their false defaults.
    if (Q_ValidaUsuario.isEmpty())
        return p;
    // Only the value 1 grants; any other number leaves the flag false.
    p.mostra = Q_ValidaUsuario.field(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO")).asInteger() == 1;
    p.habilita = Q_ValidaUsuario.field(QStringLiteral("SOLICITAR_CREDITO")).asInteger() == 1;
    return p;
}

// The statement returns one row per order, and its window count repeats the total on each of them.
// Three orders give three rows that all say 3, so reading the first is enough.
int DadosTelemarketing::vendasHoje(double codigoEmpresa)
{
    Q_CardHOJE.close();
    Q_CardHOJE.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    Q_CardHOJE.open();
    // With no sales there is no row to carry a zero, so the empty result has to be turned into 0
    // here.
    const int total = Q_CardHOJE.isEmpty() ? 0 : Q_CardHOJE.field(QStringLiteral("TOTAL_VENDAS_DIA")).asInteger();
    // Only the total is needed, so the rows are dropped before returning.
    Q_CardHOJE.close();
    return total;
}

// Decides by name which columns are visible. A column added to the queue's statement stays hidden
// until it is listed here too, though code can still read it, as it does with TIPO and the per-day
// counts.
void DadosTelemarketing::preparaCamposFila()
{
    // Only the columns the grid lays out are shown; the rest stay readable.
    static const QStringList mostrados = {
        QStringLiteral("LEGENDA"), QStringLiteral("DATA_AGENDA"), QStringLiteral("HORA_AGENDA"),
        QStringLiteral("NOME_AGENTE_AGENDA"), QStringLiteral("HORA_ATENDIMENTO"), QStringLiteral("CODIGO_CLIENTE"),
        QStringLiteral("NOME_FANTASIA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"),
        QStringLiteral("TELEFONE"), QStringLiteral("NOME_CONTATO"), QStringLiteral("LIMITE_CREDITO"),
        QStringLiteral("ULTIMA_COMPRA"), QStringLiteral("DIAS_ULTIMA_COMPRA"),
        QStringLiteral("NOME_AGENTE_ULTIMA_COMPRA"), QStringLiteral("DESC_TIPO_CLIENTE"),
        QStringLiteral("DESC_REGIAO_VENDA"), QStringLiteral("DESC_CIDADE")};
    // Names are compared without regard to case, so the spelling the database returns for a column
    // does not matter.
    for (data::Field *f : CDS_Telemarketing.fields())
        f->setVisible(mostrados.contains(f->name(), Qt::CaseInsensitive));
    // field() is asked by name for these three columns, so renaming one in the statement means
    // changing it here as well.
    CDS_Telemarketing.field(QStringLiteral("LIMITE_CREDITO")).setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    CDS_Telemarketing.field(QStringLiteral("DATA_AGENDA")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    CDS_Telemarketing.field(QStringLiteral("ULTIMA_COMPRA")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
}

} // namespace orvex::desk

/*
 * Runs the registry check over a list of an agent's clients for one order. Opening the order loads
 * the agents and then the clients of the first one; marks and results live in the cached client
 * rows. The run walks the marked rows, asks a fresh checker about each, records the answer in the
 * row, and then either hands the page to the attachment callback or blocks the client in the
 * database. The counts are finally taken from the rows themselves. The order must be opened first,
 * since its number and company feed the client query, the attachment text and the block.
 */
#include "sales/taxregistry/SintegraMarchant.h"

#include "core/Dialogs.h"
#include "data/Connection.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/Database.h"

namespace orvex::sales {

// The agents who share the order client's entity, then the order's own
// agent, which is not repeated when it is one of them.
const QString SintegraMarchant::SqlRepresentantes = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.CODIGO_REPRESENTANTE, X.RAZAO_SOCIAL FROM ("
    " SELECT R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, 1 ORDEM FROM ORVEX_FIN.REPRESENTANTE R"
    "  WHERE R.ID_ENTIDADE = (SELECT C.ID_ENTIDADE FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)"
    " UNION ALL"
    " SELECT R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, 2 ORDEM FROM ORVEX_FIN.REPRESENTANTE R"
    "  WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"
    "    AND R.ID_ENTIDADE IS DISTINCT FROM"
    "        (SELECT C.ID_ENTIDADE FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)"
    ") X ORDER BY X.ORDEM, X.CODIGO_REPRESENTANTE");

// The agent's current company clients with a registration. STATUS is "OK"
// when an attachment of the client carries exactly this order's
// observation; BLOQUEADO reads the latest block entry (latest date, then
// highest key).
const QString SintegraMarchant::SqlClientes = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.* FROM ("
    " SELECT C.CODIGO_CLIENTE,"
    "  UPPER(TRANSLATE(C.INSCRICAO_ESTADUAL, '.-/', '')) INSCRICAO_ESTADUAL,"
    "  C.CODIGO_CLIENTE || ' - ' || COALESCE(C.NOME_FANTAZIA, '') CLIENTE,"
    "  C.UF, C.TIPO_PESSOA, C.CODIGO_SITUACAO,"
    "  0 CONSULTAR,"
    "  CASE WHEN EXISTS (SELECT 1 FROM ORVEX_FIN.ANEXO_CLIENTE A"
    "                     WHERE A.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND A.OBSERVACAO = :OBSERVACAO)"
    "       THEN 'OK' END::VARCHAR(2) STATUS,"
    "  3 HABILITADO,"
    "  CASE WHEN (SELECT H.TIPO FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"
    "              WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
    "              ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC LIMIT 1) = 'B'"
    "       THEN 1 ELSE 0 END BLOQUEADO"
    " FROM ORVEX_FIN.CLIENTE_REPRESENTANTE CR"
    " JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE"
    " WHERE CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"
    "   AND CR.DATA_EXCLUSAO IS NULL"
    "   AND C.TIPO_PESSOA = 'J'"
    "   AND UPPER(TRIM(C.INSCRICAO_ESTADUAL)) <> 'ISENTO'"
    ") X ORDER BY X.BLOQUEADO, X.CODIGO_CLIENTE");

// The client's latest block entry, as the order header reads it.
const QString SintegraMarchant::SqlUltimoBloqueio = QStringLiteral(
    "SELECT /*PROG# 7526*/ H.TIPO FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"
    " WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC LIMIT 1");

// Translates the client's situation code into the key that the block function receives as the
// previous situation.
const QString SintegraMarchant::SqlSituacaoCliente = QStringLiteral(
    "SELECT /*PROG# 7526*/ S.SEQUENCIAL_SITUACAO_CLIENTE FROM ORVEX_FIN.SITUACAO_CLIENTE S"
    " WHERE S.CODIGO_SITUACAO = :CODIGO_SITUACAO");

// The function is called through a SELECT, so running this query changes data; bloqueiaCliente
// therefore wraps it in a transaction.
const QString SintegraMarchant::SqlBloqueio = QStringLiteral(
    "SELECT /*PROG# 7526*/ ORVEX_FIN.PKG_CLIENTE__BLOQUEIO_DESBLOQUEIO_MANUAL(:CODIGO_CLIENTE, :MOTIVO,"
    " :TIPO_MOTIVO, :TIPO, :SEQUENCIAL_SITUACAO_ANTERIOR, :CODIGO_EMPRESA)");

const QString SintegraMarchant::MotivoBloqueio = QStringLiteral("CLIENTE NAO HABILITADO NO SITE DO SINTEGRA");

namespace {
// These names serve both as column names and, for the client and the agent, as query parameters,
// so renaming one means changing the SQL too.
const QString Cliente = QStringLiteral("CODIGO_CLIENTE");
const QString Representante = QStringLiteral("CODIGO_REPRESENTANTE");
const QString Consultar = QStringLiteral("CONSULTAR");
const QString Status = QStringLiteral("STATUS");
const QString Habilitado = QStringLiteral("HABILITADO");
const QString Bloqueado = QStringLiteral("BLOQUEADO");
const QString Ok = QStringLiteral("OK");

// Sets one field of the current row in the cache.
void grava(data::DataSet &ds, const QString &campo, const QVariant &valor)
{
    ds.edit();
    ds.field(campo).setValue(valor);
    ds.post();
}
} // namespace

// The datasets only receive their SQL here and stay closed until abre supplies the parameters. As
// members they are destroyed before the QObject base deletes its children, so having this object
// as parent causes no second deletion.
SintegraMarchant::SintegraMarchant(FabricaConsultaIE fabrica, QObject *parent)
    : QObject(parent)
    , CDS_Representante(db::connection(), this)
    , CDS_Clientes(db::connection(), this)
    , m_fabrica(std::move(fabrica))
{
    CDS_Representante.setObjectName(QStringLiteral("CDS_Representante"));
    CDS_Representante.setSql(SqlRepresentantes);
    CDS_Clientes.setObjectName(QStringLiteral("CDS_Clientes"));
    CDS_Clientes.setSql(SqlClientes);
}

SintegraMarchant::~SintegraMarchant() = default;

QString SintegraMarchant::observacaoAnexo(double sequencialPedido)
{
    // Fixed notation without decimals keeps the whole number: 1234567 gives "1234567", where the
    // default format would give "1.23457e+06". SqlClientes compares this text for equality, so
    // changing it would stop earlier attachments from being recognised.
    return QStringLiteral("Consulta Sintegra referente ao Pedido: ") + QString::number(sequencialPedido, 'f', 0);
}

void SintegraMarchant::abre(const PedidoMarchant &pedido, AnexoSintegra incluiAnexo)
{
    // The order has to be stored before an agent is selected, because carregaClientes reads its
    // number to build the observation.
    m_pedido = pedido;
    m_incluiAnexo = std::move(incluiAnexo);
    m_legenda = false;
    m_resultado = {};
    CDS_Representante.close();
    CDS_Representante.setParam(Cliente, pedido.codigoCliente);
    CDS_Representante.setParam(Representante, pedido.codigoRepresentante);
    CDS_Representante.open();
    CDS_Representante.first();
    // The query lists agents of the client's entity first, by code. With agents 40 and 12 there
    // and the order's own agent 7 outside it, the list is 12, 40, 7 and 12 is selected. Without
    // any agent the client query still runs, with code 0.
    selecionarRepresentante(CDS_Representante.isEmpty() ? 0 : CDS_Representante.field(Representante).asDouble());
}

void SintegraMarchant::selecionarRepresentante(double codigoRepresentante)
{
    m_representante = codigoRepresentante;
    carregaClientes();
}

void SintegraMarchant::carregaClientes()
{
    // Closing and reopening runs the query again, which resets CONSULTAR to 0 and HABILITADO to 3.
    // STATUS comes back as "OK" only for clients whose attachment for this order is stored.
    CDS_Clientes.close();
    CDS_Clientes.setParam(Representante, m_representante);
    CDS_Clientes.setParam(QStringLiteral("OBSERVACAO"), observacaoAnexo(m_pedido.sequencialPedido));
    CDS_Clientes.open();
}

bool SintegraMarchant::consultaHabilitada() const
{
    // An open list without rows also counts as nothing to check; alternaMarca and consultaMarcados
    // rely on this before they touch the current row.
    return CDS_Clientes.isActive() && !CDS_Clientes.isEmpty();
}

void SintegraMarchant::selecionaTodos()
{
    marcaTodos(1);
}

void SintegraMarchant::desmarcaTodos()
{
    marcaTodos(0);
}

void SintegraMarchant::marcaTodos(int marca)
{
    if (!CDS_Clientes.isActive())
        return;
    // The walk moves the current row, so the position is saved first and restored before the
    // controls are enabled again.
    const auto atual = CDS_Clientes.bookmark();
    CDS_Clientes.disableControls();
    try {
        for (CDS_Clientes.first(); !CDS_Clientes.eof(); CDS_Clientes.next())
            grava(CDS_Clientes, Consultar, marca);
    } catch (...) {
        // The controls must be enabled on the failure path too, or the disable call would stay
        // unmatched; the saved position is not restored here.
        CDS_Clientes.enableControls();
        throw;
    }
    CDS_Clientes.gotoBookmark(atual);
    CDS_Clientes.enableControls();
}

void SintegraMarchant::alternaMarca()
{
    if (!consultaHabilitada())
        return;
    // Any value other than 1 counts as unmarked and becomes 1.
    grava(CDS_Clientes, Consultar, CDS_Clientes.field(Consultar).asInteger() == 1 ? 0 : 1);
}

bool SintegraMarchant::clienteBloqueado(double codigoCliente) const
{
    // The block history is read from the database instead of the row's BLOQUEADO, which dates from
    // when the list was loaded and may be out of date. A client without any entry counts as not
    // blocked.
    data::Query q(db::connection(), SqlUltimoBloqueio);
    q.bind(Cliente, codigoCliente);
    q.exec();
    return q.rowCount() > 0 && q.value(0, 0).toString() == QLatin1String("B");
}

void SintegraMarchant::bloqueiaCliente(double codigoCliente, const QVariant &codigoSituacao)
{
    data::Query situacao(db::connection(), SqlSituacaoCliente);
    situacao.bind(QStringLiteral("CODIGO_SITUACAO"), codigoSituacao);
    situacao.exec();
    // When the situation code finds no row, a null that still has the type double is bound, so the
    // parameter keeps its numeric type.
    const QVariant anterior = situacao.rowCount() > 0 ? situacao.value(0, 0)
                                                      : QVariant(QMetaType::fromType<double>());

    // The transaction covers this one client. Blocks committed for earlier rows therefore remain
    // when a later row fails, and an exception from exec leaves before the commit.
    data::Transaction transacao(db::connection());
    data::Query q(db::connection(), SqlBloqueio);
    q.bind(Cliente, codigoCliente);
    q.bind(QStringLiteral("MOTIVO"), MotivoBloqueio);
    q.bind(QStringLiteral("TIPO_MOTIVO"), 1);
    q.bind(QStringLiteral("TIPO"), QStringLiteral("B"));
    q.bind(QStringLiteral("SEQUENCIAL_SITUACAO_ANTERIOR"), anterior);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), m_pedido.codigoEmpresa);
    q.exec();
    transacao.commit();
}

void SintegraMarchant::consultar()
{
    // Set before the run, so it holds even when the run stops early or finds nothing marked.
    m_legenda = true;
    try {
        consultaMarcados();
    } catch (...) {
        // Rows finished before the failure already hold their results, so they are counted before
        // the exception goes on to the caller.
        contaResultado();
        throw;
    }
    contaResultado();
}

void SintegraMarchant::consultaMarcados()
{
    if (!consultaHabilitada())
        return;
    for (CDS_Clientes.first(); !CDS_Clientes.eof(); CDS_Clientes.next()) {
        if (CDS_Clientes.field(Consultar).asInteger() != 1)
            continue;
        const double cliente = CDS_Clientes.field(Cliente).asDouble();
        if (clienteBloqueado(cliente)) {
            // Only the block flag is updated; STATUS and HABILITADO keep their values, so this row
            // adds nothing new to the counts.
            grava(CDS_Clientes, Bloqueado, 1);
            continue;
        }
        const QString uf = CDS_Clientes.field(QStringLiteral("UF")).asString();
        // The query has already removed dots, hyphens and slashes and upper-cased the text:
        // "110.042-9" arrives as "1100429".
        const QString ie = CDS_Clientes.field(QStringLiteral("INSCRICAO_ESTADUAL")).asString();
        // With Lote, clients in RO are checked. A skipped row stays unchanged and still marked.
        if (dispensaConsultaIE(CDS_Clientes.field(QStringLiteral("TIPO_PESSOA")).asString(), ie, uf,
                               ChamadorConsultaIE::Lote))
            continue;

        ResultadoConsultaIE r;
        {
            // The inner block releases the checker as soon as it has answered, before a warning is
            // shown, an attachment stored or a client blocked. Each row gets its own checker.
            std::unique_ptr<ConsultaIE> consulta = m_fabrica();
            r = consulta->ConsultarIE(uf, ie);
        }
        // A "not enabled" without any status text means the page could not
        // be read: nobody is blocked on that.
        if (r.codigo == -1 || (r.codigo == 1 && r.resultadoPesquisa.trimmed().isEmpty())) {
            Dialogs::warning(QStringLiteral("Não foi possível consultar!"));
            // Ends the whole batch, not just this row: later marked rows stay unchecked, while
            // results already recorded are kept and counted.
            return;
        }
        if (r.codigo == 0) {
            // Both fields go into one edit and post, so the row is not posted with the new
            // HABILITADO and the old STATUS.
            CDS_Clientes.edit();
            CDS_Clientes.field(Habilitado).setValue(1);
            CDS_Clientes.field(Status).setValue(Ok);
            CDS_Clientes.post();
            // The callback is optional; without it the row is still recorded as enabled, but no
            // page is handed over.
            if (m_incluiAnexo)
                m_incluiAnexo(cliente, r.pagina, observacaoAnexo(m_pedido.sequencialPedido),
                              QStringLiteral("HABILITADO"));
        } else if (r.codigo == 1) {
            CDS_Clientes.edit();
            CDS_Clientes.field(Habilitado).setValue(0);
            CDS_Clientes.field(Status).setValue(Ok);
            CDS_Clientes.post();
            // The situation code comes from the loaded row, so it is the one the client had when
            // the list was opened.
            bloqueiaCliente(cliente, CDS_Clientes.field(QStringLiteral("CODIGO_SITUACAO")).value());
        } else {
            // A code other than -1, 0 or 1 leaves the row unchanged and the loop goes on to the
            // next client, unlike the -1 case, which stops it.
            Dialogs::warning(QStringLiteral("Efetuar a Consulta no Sintegra antes de efetuar a Venda!"));
        }
    }
}

void SintegraMarchant::contaResultado()
{
    ResultadoMarchant r;
    if (CDS_Clientes.isActive()) {
        // Column positions are looked up once and cells read by row number, so counting does not
        // move the current row.
        const int campoStatus = CDS_Clientes.field(Status).index();
        const int campoHabilitado = CDS_Clientes.field(Habilitado).index();
        for (int row = 0; row < CDS_Clientes.recordCount(); ++row) {
            // Rows loaded as "OK" from a stored attachment count as consulted but keep HABILITADO
            // 3. One such row, one found enabled and one found not enabled give consultou 3 and
            // habilitados 1.
            if (CDS_Clientes.valueAt(row, campoStatus).toString() == Ok)
                ++r.consultou;
            if (CDS_Clientes.valueAt(row, campoHabilitado).toInt() == 1)
                ++r.habilitados;
        }
    }
    m_resultado = r;
}

SintegraMarchant::Cor SintegraMarchant::corLinha(int habilitado, int bloqueado)
{
    // The order of the tests decides mixed cases. Enabled but blocked (1, 1) falls through to
    // green, not enabled (0) is red whether blocked or not, and an unchecked row (3) is green when
    // blocked and black otherwise.
    if (habilitado == 1 && bloqueado != 1)
        return Cor::Azul;
    if (habilitado == 0)
        return Cor::Vermelho;
    if (bloqueado == 1)
        return Cor::Verde;
    return Cor::Preto;
}

} // namespace orvex::sales

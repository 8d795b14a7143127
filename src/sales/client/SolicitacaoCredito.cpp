/*
 * Carries one credit limit request from an inserted row to its save or discard, with the client's
 * credit figures beside it. dadosCliente opens the request dataset without rows, inserts one and
 * has DBE_CodigoExit fill the identification. abreSituacao then takes the client from that row, so
 * it needs dadosCliente first, and exibeDadosRede answers from what it loaded. The captions in
 * m_rotulos and the mask on CGC change together in ajustaTipoPessoa; grava or descarta ends the
 * request.
 */
#include "sales/client/SolicitacaoCredito.h"

#include "data/Field.h"
#include "data/ProviderFlags.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"

namespace orvex::sales {

using Event = data::DataSet::Event;

// The requests of one client with its identification; the identification
// comes from the client and is never written back.
const QString SolicitacaoCredito::SqlSolicitarCredito = QStringLiteral(
    "SELECT LS.ID_LIMITE_SOLICITACAO, LS.CODIGO_CLIENTE, LS.DATA, LS.USUARIO, LS.VALOR_SOLICITADO, LS.SITUACAO,"
    " LS.DATA_SITUACAO, LS.VALOR_ANTERIOR, LS.MOTIVO, LS.VALOR_APROVADO, LS.VALOR_RECOMENDADO, LS.OBSERVACAO,"
    " LS.SEQUENCIAL_SITUACAO_CLIENTE, LS.SITUACAO_APROVADA, LS.USUARIO_APROVACAO, LS.ORIGEM,"
    " C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA"
    " FROM ORVEX_FIN.LIMITE_SOLICITACAO LS"
    " JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LS.CODIGO_CLIENTE"
    " WHERE LS.CODIGO_CLIENTE = :CODIGO_CLIENTE");

// The client's credit situation. Every amount that takes part in the sums
// is 0, never NULL; the pending orders are those of every company. A head
// office is the client whose CGC is this client's CGC_MATRIZ (the first by
// code should the CNPJ repeat).
const QString SolicitacaoCredito::SqlSituacaoCliente = QStringLiteral(
    "SELECT X.*,"
    " X.VALOR_DEBITO_FINANCEIRO + X.VALOR_DEBITO_PED_EXIBICAO VALOR_DEBITO_TOTAL,"
    " X.VALOR_CREDITO_TOTAL + X.VALOR_TOLERANCIA_CTG - X.VALOR_DEBITO_FINANCEIRO - X.VALOR_DEBITO_PED_EXIBICAO"
    " VALOR_DISPONIVEL_EXIBICAO"
    " FROM ("
    " SELECT UPPER(TRANSLATE(C.INSCRICAO_ESTADUAL, '.-/', '')) INSCRICAO_ESTADUAL, C.UF, C.TIPO_PESSOA, C.CGC_MATRIZ,"
    " S.DESCRICAO DESCRICAO_SITUACAO,"
    " NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,"
    " NVL((SELECT M.LIMITE_PEDIDO FROM ORVEX_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ"
    "       ORDER BY M.CODIGO_CLIENTE LIMIT 1), 0) VALOR_LIMITE_PEDIDO_REDE,"
    " NVL(ORVEX_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) VALOR_CREDITO_TOTAL,"
    " NVL(ORVEX_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE)"
    "     * (SELECT CP.TOLERANCIA FROM ORVEX_VEN.CATEGORIA_PEDIDO CP"
    "         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO) / 100, 0) VALOR_TOLERANCIA_CTG,"
    " NVL(ORVEX_FIN.PKG_CLIENTE__VALOR_DEBITO(C.CODIGO_CLIENTE), 0) VALOR_DEBITO_FINANCEIRO,"
    " NVL(ORVEX_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) VALOR_DEBITO_PED_EXIBICAO"
    " FROM ORVEX_FIN.CLIENTE C"
    " LEFT JOIN ORVEX_FIN.SITUACAO_CLIENTE S ON S.CODIGO_SITUACAO = C.CODIGO_SITUACAO"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X");

// Read by DBE_CodigoExit apart from the request dataset, because a row being inserted has no
// joined client columns yet.
const QString SolicitacaoCredito::SqlCliente = QStringLiteral(
    "SELECT C.CODIGO_CLIENTE, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.TIPO_PESSOA FROM ORVEX_FIN.CLIENTE C"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");

const QString SolicitacaoCredito::MascaraCpf = QStringLiteral("999.999.999-99;0;_");
const QString SolicitacaoCredito::MascaraCnpj = QStringLiteral("99.999.999/9999-99;0;_");
const QString SolicitacaoCredito::FormatoValor = QStringLiteral("###,###,##0.00");
const QString SolicitacaoCredito::FormatoSituacao = QStringLiteral("#,###,###,##0.00");

namespace {
// These names serve as field names and, for CODIGO_CLIENTE, also as the bind parameter, so a
// column or parameter renamed in the statements must change here too.
const QString Chave = QStringLiteral("ID_LIMITE_SOLICITACAO");
const QString Cliente = QStringLiteral("CODIGO_CLIENTE");
const QString Cgc = QStringLiteral("CGC");
const QString RazaoSocial = QStringLiteral("RAZAO_SOCIAL");
const QString NomeFantasia = QStringLiteral("NOME_FANTAZIA");
const QString TipoPessoa = QStringLiteral("TIPO_PESSOA");
const QString InfoSituacao = QStringLiteral("INFO_SITUACAO");

// Holds a dataset's controls while it is prepared: they show it once, with
// its display formats and calculated fields in place.
class ControlesSuspensos {
public:
    explicit ControlesSuspensos(data::DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    // Runs also when open, insert or a query throws in between, so the controls do not stay
    // disabled after an error.
    ~ControlesSuspensos() { m_ds.enableControls(); }
    ControlesSuspensos(const ControlesSuspensos &) = delete;
    ControlesSuspensos &operator=(const ControlesSuspensos &) = delete;

private:
    data::DataSet &m_ds;
};
} // namespace

SolicitacaoCredito::SolicitacaoCredito(QObject *parent)
    : QObject(parent)
    , CDS_SolicitarCredito(db::connection(), this)
    , Q_SituacaoCliente(db::connection(), this)
{
    CDS_SolicitarCredito.setObjectName(QStringLiteral("CDS_SolicitarCredito"));
    CDS_SolicitarCredito.setSql(SqlSolicitarCredito);
    CDS_SolicitarCredito.setUpdateTable(QStringLiteral("ORVEX_FIN.LIMITE_SOLICITACAO"));
    // The status caption follows the row, also the one being inserted.
    CDS_SolicitarCredito.addCalculatedField(InfoSituacao, QMetaType::fromType<QString>());
    CDS_SolicitarCredito.setHandler(Event::CalcFields, [](data::DataSet &ds) {
        ds.field(InfoSituacao).setValue(infoSituacao(ds.field(QStringLiteral("SITUACAO")).asString()));
    });
    CDS_SolicitarCredito.setHandler(Event::AfterOpen, [this](data::DataSet &) { preparaCampos(); });
    // Runs inside insert(), before dadosCliente sets the client. The P put in SITUACAO makes the
    // calculated caption read Pendente on the new row.
    CDS_SolicitarCredito.setHandler(Event::NewRecord, [](data::DataSet &ds) {
        ds.field(Chave).setValue(db::ProximoSequencial(QStringLiteral("ORVEX_FIN.SQ_LIMITE_SOLICITACAO")));
        ds.field(QStringLiteral("DATA")).setValue(db::DataHoraServidor());
        ds.field(QStringLiteral("USUARIO")).setValue(db::UsuarioAtual());
        ds.field(QStringLiteral("SITUACAO")).setValue(QStringLiteral("P"));
        ds.field(QStringLiteral("ORIGEM")).setValue(QStringLiteral("TE"));
    });

    Q_SituacaoCliente.setObjectName(QStringLiteral("Q_SituacaoCliente"));
    Q_SituacaoCliente.setSql(SqlSituacaoCliente);
    Q_SituacaoCliente.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        // The choice goes by column name: VALOR_DISPONIVEL_EXIBICAO gets the format, CGC_MATRIZ
        // does not. An amount added to the statement is formatted too as long as its name starts
        // with VALOR_.
        for (data::Field *f : ds.fields()) {
            if (f->name().startsWith(QLatin1String("VALOR_"), Qt::CaseInsensitive))
                f->setDisplayFormat(FormatoSituacao);
        }
    });
}

SolicitacaoCredito::~SolicitacaoCredito() = default;

void SolicitacaoCredito::preparaCampos()
{
    data::SetFlagKey(CDS_SolicitarCredito, {Chave});
    // The empty flags keep the three columns out of the write. DBE_CodigoExit assigns them in the
    // row, so they would otherwise count as values to store in LIMITE_SOLICITACAO.
    data::SetFlagField(CDS_SolicitarCredito, {Cgc, RazaoSocial, NomeFantasia}, {});
    CDS_SolicitarCredito.field(QStringLiteral("VALOR_SOLICITADO")).setDisplayFormat(FormatoValor);
}

void SolicitacaoCredito::dadosCliente(double ACodigoCliente)
{
    const ControlesSuspensos suspensos(CDS_SolicitarCredito);
    // No client matches a null code: the dataset opens without rows and
    // holds only the request about to be made.
    CDS_SolicitarCredito.close();
    CDS_SolicitarCredito.setParam(Cliente, QVariant(QMetaType::fromType<double>()));
    CDS_SolicitarCredito.open();
    CDS_SolicitarCredito.insert();
    // Must precede DBE_CodigoExit, which reads the client from the row and not from an argument.
    CDS_SolicitarCredito.field(Cliente).setValue(ACodigoCliente);
    DBE_CodigoExit();
}

void SolicitacaoCredito::DBE_CodigoExit()
{
    data::Query q(db::connection(), SqlCliente);
    q.bind(Cliente, CDS_SolicitarCredito.field(Cliente).value());
    q.exec();
    const bool achou = q.rowCount() > 0;
    // An unknown client yields nulls, which clear the identification of a client entered before
    // instead of leaving it beside the new code.
    const auto coluna = [&](const QString &nome) { return achou ? q.value(0, nome) : QVariant(); };
    // After dadosCliente the row is already in insert and this is skipped; a row merely being
    // browsed must enter edit before its fields take values.
    if (!CDS_SolicitarCredito.isEditing())
        CDS_SolicitarCredito.edit();
    CDS_SolicitarCredito.field(Cgc).setValue(coluna(Cgc));
    CDS_SolicitarCredito.field(RazaoSocial).setValue(coluna(RazaoSocial));
    CDS_SolicitarCredito.field(NomeFantasia).setValue(coluna(NomeFantasia));
    ajustaTipoPessoa(coluna(TipoPessoa).toString());
}

void SolicitacaoCredito::ajustaTipoPessoa(const QString &tipoPessoa)
{
    QString mascara;
    if (tipoPessoa == QLatin1String("F")) {
        m_rotulos.documento = QStringLiteral("CPF ");
        m_rotulos.nome = QStringLiteral("Nome ");
        mascara = MascaraCpf;
    } else if (tipoPessoa == QLatin1String("J")) {
        m_rotulos.documento = QStringLiteral("CNPJ ");
        m_rotulos.nome = QStringLiteral("Razão Social ");
        mascara = MascaraCnpj;
    } else {
        // Leaves before the mask is touched, so captions and mask keep matching each other. An
        // unknown client ends here too, its type being an empty string.
        return;
    }
    if (data::Field *cgc = CDS_SolicitarCredito.findField(Cgc))
        cgc->setEditMask(mascara);
}

// With the category null the tolerance subquery finds no row and NVL turns the product into 0. A
// limit of 1000, a financial debit of 300 and pending orders of 200 then give a total debit of 500
// and 1000 + 0 - 300 - 200 = 500 available.
void SolicitacaoCredito::abreSituacao()
{
    const ControlesSuspensos suspensos(Q_SituacaoCliente);
    Q_SituacaoCliente.close();
    Q_SituacaoCliente.setParam(Cliente, CDS_SolicitarCredito.field(Cliente).value());
    // No order category is known here, so no tolerance applies.
    Q_SituacaoCliente.setParam(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QVariant(QMetaType::fromType<double>()));
    Q_SituacaoCliente.open();
    // This class assigns no TIPO_PESSOA to a new row; a blank type changes nothing, so the
    // captions set by DBE_CodigoExit stay.
    ajustaTipoPessoa(CDS_SolicitarCredito.field(TipoPessoa).asString());
}

bool SolicitacaoCredito::exibeDadosRede() const
{
    // isActive is tested first so that the answer is false before abreSituacao has run, without
    // touching fields. A CGC_MATRIZ of spaces counts as no head office.
    return Q_SituacaoCliente.isActive() && !Q_SituacaoCliente.isEmpty()
        && !Q_SituacaoCliente.field(QStringLiteral("CGC_MATRIZ")).asString().trimmed().isEmpty();
}

void SolicitacaoCredito::grava()
{
    // A successful post ends the insert, so a second call does nothing. The dataset stays open
    // with the saved row until descarta or the next dadosCliente.
    if (CDS_SolicitarCredito.isEditing())
        CDS_SolicitarCredito.post();
}

void SolicitacaoCredito::descarta()
{
    // After a successful grava there is nothing to cancel and the saved row is untouched; only the
    // dataset closes.
    if (CDS_SolicitarCredito.isEditing())
        CDS_SolicitarCredito.cancel();
    CDS_SolicitarCredito.close();
}

// The match is exact and case-sensitive: a lower-case p or a code with a trailing space gives an
// empty caption.
QString SolicitacaoCredito::infoSituacao(const QString &situacao)
{
    if (situacao == QLatin1String("P"))
        return QStringLiteral("Pendente");
    if (situacao == QLatin1String("E"))
        return QStringLiteral("Em Avaliação");
    if (situacao == QLatin1String("A"))
        return QStringLiteral("Aprovado");
    if (situacao == QLatin1String("C"))
        return QStringLiteral("Recusada");
    return {};
}

} // namespace orvex::sales

/*
 * Loads one entity's contact row and, when a configuration value enables them, its phone rows, and
 * applies the rules for editing them. The constructor wires both data sets before anything is
 * opened; abre() then picks the entity, and the id it keeps links each new phone row to it. A
 * phone's type is chosen by description, which the before-post handler turns into the stored code
 * through the table in tiposTelefone(). That table and the CASE in the phone query must agree,
 * because one writes the codes and the other reads them back as text.
 */
#include "sales/client/ContatosEntidade.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Field.h"
#include "data/ProviderFlags.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"

namespace orvex::sales {

using Event = data::DataSet::Event;

const QString ContatosEntidade::SqlEntidade = QStringLiteral(
    "select id_entidade , e_mail , fone , fax , celular , contato from orvex_ven.entidade"
    " where id_entidade = :id_entidade");

// The CASE has no ELSE, so a code outside the seven comes back with a null description.
// VARCHAR(11) just fits the longest text, "Residencial"; a longer new description would be cut
// here and no longer match codigoTipo().
const QString ContatosEntidade::SqlTelefones = QStringLiteral(
    "SELECT T.ID_TELEFONE_ENTIDADE, T.ID_ENTIDADE, T.TIPO_TELEFONE,"
    " CASE T.TIPO_TELEFONE WHEN 'PR' THEN 'Principal' WHEN 'CO' THEN 'Comercial' WHEN 'RS' THEN 'Residencial'"
    " WHEN 'CE' THEN 'Celular' WHEN 'OU' THEN 'Outros' WHEN 'RC' THEN 'Recado' WHEN 'FX' THEN 'Fax'"
    " END::VARCHAR(11) DESCRICAO_TIPO, T.DDI, T.DDD, T.NUMERO_TELEFONE"
    " FROM ORVEX_VEN.TELEFONE_ENTIDADE T WHERE T.ID_ENTIDADE = :ID_ENTIDADE");

const QString ContatosEntidade::MensagemTipoInvalido = QStringLiteral("Tipo de Telefone inválido!");

namespace {
const QString Entidade = QStringLiteral("ID_ENTIDADE");
const QString ChaveTelefone = QStringLiteral("ID_TELEFONE_ENTIDADE");
const QString DescricaoTipo = QStringLiteral("DESCRICAO_TIPO");
} // namespace

ContatosEntidade::ContatosEntidade(QObject *parent)
    : QObject(parent)
    , cdsEntidade(db::connection(), this)
    , CDS_Telefones(db::connection(), this)
{
    cdsEntidade.setObjectName(QStringLiteral("cdsEntidade"));
    cdsEntidade.setSql(SqlEntidade);
    cdsEntidade.setUpdateTable(QStringLiteral("ORVEX_VEN.ENTIDADE"));
    cdsEntidade.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        data::SetFlagKey(ds, {Entidade});
        ds.field(QStringLiteral("E_MAIL")).setDisplayLabel(QStringLiteral("E-mail"));
        ds.field(QStringLiteral("CONTATO")).setDisplayLabel(QStringLiteral("Contato"));
        ds.field(QStringLiteral("FONE")).setDisplayLabel(QStringLiteral("Telefone"));
        ds.field(QStringLiteral("FAX")).setDisplayLabel(QStringLiteral("FAX"));
        ds.field(QStringLiteral("CELULAR")).setDisplayLabel(QStringLiteral("Celular"));
    });

    CDS_Telefones.setObjectName(QStringLiteral("CDS_Telefones"));
    CDS_Telefones.setSql(SqlTelefones);
    CDS_Telefones.setUpdateTable(QStringLiteral("ORVEX_VEN.TELEFONE_ENTIDADE"));
    CDS_Telefones.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        data::SetFlagKey(ds, {ChaveTelefone});
        data::SetFlagField(ds, {DescricaoTipo}, {});
        // SetFlagField drops the required mark; the key is required.
        ds.field(ChaveTelefone).setRequired(true);
        ds.field(DescricaoTipo).setDisplayLabel(QStringLiteral("Tipo"));
        ds.field(QStringLiteral("NUMERO_TELEFONE")).setDisplayLabel(QStringLiteral("Número"));
    });
    CDS_Telefones.setHandler(Event::NewRecord, [this](data::DataSet &ds) { CDS_TelefonesNewRecord(ds); });
    CDS_Telefones.setHandler(Event::BeforePost, [this](data::DataSet &ds) { CDS_TelefonesBeforePost(ds); });
}

ContatosEntidade::~ContatosEntidade() = default;

bool ContatosEntidade::abre(double idEntidade)
{
    // Kept before the phones open, because CDS_TelefonesNewRecord() reads it to link a new row to
    // its entity.
    m_idEntidade = idEntidade;
    for (data::DataSet *ds : {&cdsEntidade, &CDS_Telefones}) {
        // Unsaved edits of the entity shown before are dropped, not posted. Both sets are closed
        // even if the phones turn out to be unused, so another entity's phones cannot stay on
        // view.
        if (ds->isEditing())
            ds->cancel();
        ds->close();
    }
    cdsEntidade.setParam(QStringLiteral("id_entidade"), idEntidade);
    cdsEntidade.open();
    const QVariant utiliza = db::ValorConfig(QStringLiteral("UTILIZA_TELEMARKETING"));
    // A missing setting counts as off, and so does a number other than 1.
    m_utilizaTelefones = !utiliza.isNull() && utiliza.toDouble() == 1;
    if (m_utilizaTelefones) {
        CDS_Telefones.setParam(Entidade, idEntidade);
        CDS_Telefones.open();
    }
    return m_utilizaTelefones;
}

void ContatosEntidade::grava()
{
    if (cdsEntidade.isEditing())
        cdsEntidade.post();
}

void ContatosEntidade::postaTelefonePendente()
{
    // The phone set stays closed when phones are not used, so the active test comes first and the
    // call then does nothing.
    if (CDS_Telefones.isActive() && CDS_Telefones.isEditing())
        CDS_Telefones.post();
}

void ContatosEntidade::CDS_TelefonesNewRecord(data::DataSet &ds)
{
    // The key is drawn when the row is started, not when it is posted, so a row cancelled later
    // has already asked for its number.
    ds.field(ChaveTelefone).setValue(db::ProximoSequencial(QStringLiteral("ORVEX_VEN.SQ_TELEFONE_ENTIDADE")));
    ds.field(Entidade).setValue(m_idEntidade);
}

void ContatosEntidade::CDS_TelefonesBeforePost(data::DataSet &ds)
{
    // The match is exact and case-sensitive: "Celular" gives "CE", while "celular" or an empty
    // text is refused. A phone therefore cannot be posted without one of the known types.
    const std::optional<QString> codigo = codigoTipo(ds.field(DescricaoTipo).asString());
    if (!codigo) {
        Dialogs::error(MensagemTipoInvalido);
        Abort();
    }
    ds.field(QStringLiteral("TIPO_TELEFONE")).setValue(*codigo);
}

const QList<QPair<QString, QString>> &ContatosEntidade::tiposTelefone()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order here is also the order of descricoesTipo().
    static const QList<QPair<QString, QString>> tipos = {
        {QStringLiteral("PR"), QStringLiteral("Principal")},   {QStringLiteral("CO"), QStringLiteral("Comercial")},
        {QStringLiteral("RS"), QStringLiteral("Residencial")}, {QStringLiteral("CE"), QStringLiteral("Celular")},
        {QStringLiteral("OU"), QStringLiteral("Outros")},      {QStringLiteral("RC"), QStringLiteral("Recado")},
        {QStringLiteral("FX"), QStringLiteral("Fax")},
    };
    return tipos;
}

QStringList ContatosEntidade::descricoesTipo()
{
    QStringList d;
    for (const auto &[codigo, descricao] : tiposTelefone())
        d << descricao;
    return d;
}

// An empty optional tells an unknown description apart from a code, which is what lets the
// before-post handler stop the post.
std::optional<QString> ContatosEntidade::codigoTipo(const QString &descricao)
{
    for (const auto &[codigo, texto] : tiposTelefone())
        if (texto == descricao)
            return codigo;
    return std::nullopt;
}

// An unknown code gives an empty text, the counterpart of the null description in the phone query.
QString ContatosEntidade::descricaoTipo(const QString &codigo)
{
    for (const auto &[c, texto] : tiposTelefone())
        if (c == codigo)
            return texto;
    return {};
}

Caixa ContatosEntidade::caixaEntidade(const QString &campo)
{
    // Upper-casing the name first lets "fone" and "FONE" get the same answer; a column not named
    // below keeps the text as typed.
    const QString nome = campo.toUpper();
    if (nome == QLatin1String("FONE") || nome == QLatin1String("FAX"))
        return Caixa::Maiuscula;
    if (nome == QLatin1String("E_MAIL"))
        return Caixa::Minuscula;
    return Caixa::Normal;
}

} // namespace orvex::sales

/*
 * Keeps a client's registration row, its delivery places and the user's permission, and applies
 * the rules for changing them. abre() reloads all three and leaves the client row in edit, the
 * state that the postal-code lookups and postaCliente() need. Posting the client also fires a
 * handler that copies its address into the entity table, so the post must go through
 * postaCliente(), which wraps both updates in one transaction. New delivery places take their
 * defaults from the open client row, and so depend on it being loaded first.
 */
#include "sales/client/DetalhesCliente.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/Field.h"
#include "data/ProviderFlags.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"

#include <QHash>

namespace orvex::sales {

using Event = data::DataSet::Event;

// The registration columns the two address sections and the place defaults
// use, by name; the limit comes as a float.
const QString DetalhesCliente::SqlCliente = QStringLiteral(
    "SELECT C.CODIGO_CLIENTE, C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.TIPO_PESSOA, C.CGC, C.CGC_MATRIZ,"
    " C.INSCRICAO_ESTADUAL, C.INSCRICAO_MUNICIPAL, C.CEP, C.ENDERECO, C.NUMERO, C.BAIRRO, C.CIDADE, C.CODIGO_CIDADE,"
    " C.UF, C.PONTO_REFERENCIA, C.FONE, C.FAX, C.E_MAIL, C.CAIXA_POSTAL, C.CEP_COBRANCA, C.ENDERECO_COBRANCA,"
    " C.NUMERO_COBRANCA, C.BAIRRO_COBRANCA, C.CIDADE_COBRANCA, C.UF_COBRANCA, C.PONTO_REFERENCIA_COBRANCA,"
    " C.FONE_COBRANCA, C.FAX_COBRANCA, C.E_MAIL_COBRANCA, C.CAIXA_POSTAL_COBRANCA, C.CNPJ_COBRANCA,"
    " C.CODIGO_SITUACAO, C.ID_TIPO_CLIENTE, C.SEQUENCIAL_REGIAO_VENDA, C.DATA_CADASTRO,"
    " CAST(C.LIMITE_CREDITO AS FLOAT) LIMITE_CREDITO"
    " FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");

const QString DetalhesCliente::SqlLocalEntrega = QStringLiteral(
    "SELECT SEQUENCIAL_LOCAL_ENTREGA, CODIGO_LOCAL, CEP, ENDERECO, BAIRRO, CIDADE, UF, TELEFONE, CNPJ_COBRANCA,"
    " CODIGO_CLIENTE, CODIGO_CIDADE, INSCRICAO_ESTADUAL, NUMERO_MATRICULA, ITINERARIO"
    " FROM ORVEX_FIN.LOCAL_ENTREGA WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");

// The result is the existence of a row, not its value: a row appears only when the user's setup
// has an item for entity type 1 with PERMISSAO_CADASTRO = 1. permiteCadastro() therefore tests for
// an empty set.
const QString DetalhesCliente::SqlPermissaoUsuario = QStringLiteral(
    "SELECT 1 PERMITE_CADASTRO"
    " FROM ORVEX_VEN.SETUP_ENTIDADE S, ORVEX_VEN.ITEM_SETUP_ENTIDADE ISE, ORVEX_VEN.TIPO_ENTIDADE C"
    " WHERE S.ID_SETUP_ENTIDADE = ISE.ID_SETUP_ENTIDADE"
    " AND ISE.ID_TIPO_ENTIDADE = C.ID_TIPO_ENTIDADE"
    " AND C.ID_TIPO_ENTIDADE = 1"
    " AND ISE.PERMISSAO_CADASTRO = 1"
    " AND S.USERNAME = TRIM(ORVEX.USUARIO())");

// Each parameter is named after the client column that feeds it, which lets atualizaEntidade()
// bind them by name in a loop. A column added here must be added to that list too.
const QString DetalhesCliente::SqlAtualizaEntidade = QStringLiteral(
    "UPDATE ORVEX_VEN.ENTIDADE SET ENDERECO = :ENDERECO, BAIRRO = :BAIRRO, CIDADE = :CIDADE, CEP = :CEP, UF = :UF,"
    " E_MAIL = :E_MAIL, CAIXA_POSTAL = :CAIXA_POSTAL, FONE = :FONE, FAX = :FAX WHERE ID_ENTIDADE = :ID_ENTIDADE");

// buscaCep() reads these columns by position: street, city, state. Changing their order would put
// values in the wrong address fields.
const QString DetalhesCliente::SqlBuscaCep = QStringLiteral(
    " SELECT cep.logradouro ,c.descricao ,c.uf FROM orvex_fin.cep ,orvex_fin.cidade c"
    " WHERE c.id_cidade = cep.codigo_cidade AND cep.cep = :cep ");

const QString DetalhesCliente::SqlPesquisaCep = QStringLiteral(
    "SELECT CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\", C.DESCRICAO \"Cidade\", C.UF \"Estado\""
    " FROM ORVEX_FIN.CEP CEP JOIN ORVEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE");

const QString DetalhesCliente::SqlPesquisaUf = QStringLiteral(
    "SELECT E.UF \"UF\", E.NOME \"Nome\" FROM ORVEX_MAT.ESTADO E");

const QString DetalhesCliente::MensagemCepNaoEncontrado = QStringLiteral("Cep Não Encontrado");
const QString DetalhesCliente::MensagemCepLocalNaoEncontrado = QStringLiteral("CEP Não Encontrado");
const QString DetalhesCliente::MensagemUfNaoEncontrada = QStringLiteral("UF Não Encontrada");
const QString DetalhesCliente::MensagemCnpjInvalido = QStringLiteral("CNPJ Inválido !");

namespace {
const QString Cliente = QStringLiteral("CODIGO_CLIENTE");
const QString ChaveLocal = QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA");
const QString CnpjCobranca = QStringLiteral("CNPJ_COBRANCA");
} // namespace

QString aplicaCaixa(Caixa caixa, const QString &texto)
{
    switch (caixa) {
    case Caixa::Maiuscula:
        return texto.toUpper();
    case Caixa::Minuscula:
        return texto.toLower();
    case Caixa::Normal:
        break;
    }
    return texto;
}

std::optional<EnderecoCep> buscaCep(const QString &cep)
{
    data::Query q(db::connection(), DetalhesCliente::SqlBuscaCep);
    // The code is bound as given, with no mask or blanks removed, so it has to be in the form the
    // table stores.
    q.bind(QStringLiteral("cep"), cep);
    q.exec();
    if (q.rowCount() == 0)
        return std::nullopt;
    // Only the first row is used. The statement has no ORDER BY, so if a code has several rows,
    // which one comes first is up to the database.
    return EnderecoCep{q.value(0, 0).toString(), q.value(0, 1).toString(), q.value(0, 2).toString()};
}

DetalhesCliente::DetalhesCliente(QObject *parent)
    : QObject(parent)
    , CDS_Cliente(db::connection(), this)
    , CDS_LocalEntrega(db::connection(), this)
    , Q_PermissaoUsuario(db::connection(), this)
{
    CDS_Cliente.setObjectName(QStringLiteral("CDS_Cliente"));
    CDS_Cliente.setSql(SqlCliente);
    CDS_Cliente.setUpdateTable(QStringLiteral("ORVEX_FIN.CLIENTE"));
    CDS_Cliente.setHandler(Event::AfterOpen, [](data::DataSet &ds) { data::SetFlagKey(ds, {Cliente}); });
    // Part of the same write as the client row: see postaCliente().
    CDS_Cliente.setHandler(Event::AfterPost, [this](data::DataSet &) { atualizaEntidade(); });

    CDS_LocalEntrega.setObjectName(QStringLiteral("CDS_LocalEntrega"));
    CDS_LocalEntrega.setSql(SqlLocalEntrega);
    CDS_LocalEntrega.setUpdateTable(QStringLiteral("ORVEX_FIN.LOCAL_ENTREGA"));
    CDS_LocalEntrega.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        data::SetFlagKey(ds, {ChaveLocal});
        ds.field(QStringLiteral("CODIGO_LOCAL")).setDisplayLabel(QStringLiteral("Local"));
        ds.field(CnpjCobranca).setDisplayLabel(QStringLiteral("CNPJ"));
        ds.field(QStringLiteral("INSCRICAO_ESTADUAL")).setDisplayLabel(QStringLiteral("Inscrição Estadual"));
        ds.field(QStringLiteral("NUMERO_MATRICULA")).setDisplayLabel(QStringLiteral("Número Matrícula"));
        ds.field(QStringLiteral("ITINERARIO")).setDisplayLabel(QStringLiteral("Itinerário"));
    });
    // Both handlers read CDS_Cliente as well as the place row: one for the defaults, the other for
    // the CNPJ comparison.
    CDS_LocalEntrega.setHandler(Event::NewRecord, [this](data::DataSet &ds) { CDS_LocalEntregaNewRecord(ds); });
    CDS_LocalEntrega.setHandler(Event::BeforePost, [this](data::DataSet &ds) { CDS_LocalEntregaBeforePost(ds); });

    Q_PermissaoUsuario.setObjectName(QStringLiteral("Q_PermissaoUsuario"));
    Q_PermissaoUsuario.setSql(SqlPermissaoUsuario);
}

DetalhesCliente::~DetalhesCliente() = default;

bool DetalhesCliente::abre(double codigoCliente)
{
    m_codigoCliente = codigoCliente;
    // An earlier showing's unsaved edits are dropped: every show starts
    // from what the database holds.
    if (CDS_Cliente.isEditing())
        CDS_Cliente.cancel();
    if (CDS_LocalEntrega.isEditing())
        CDS_LocalEntrega.cancel();
    // The client is opened before the places, since the defaults of a new place are copied from
    // the client row.
    CDS_Cliente.close();
    CDS_Cliente.setParam(Cliente, codigoCliente);
    CDS_Cliente.open();
    CDS_LocalEntrega.close();
    CDS_LocalEntrega.setParam(Cliente, codigoCliente);
    CDS_LocalEntrega.open();
    // An unknown client code gives an empty set, which stays in browse; postaCliente() and the
    // postal-code lookups then do nothing.
    if (!CDS_Cliente.isEmpty())
        CDS_Cliente.edit();
    // Read again on each show, so a right granted or withdrawn since the last one takes effect.
    Q_PermissaoUsuario.close();
    Q_PermissaoUsuario.open();
    return permiteCadastro();
}

bool DetalhesCliente::permiteCadastro() const
{
    return Q_PermissaoUsuario.isActive() && !Q_PermissaoUsuario.isEmpty();
}

bool DetalhesCliente::preencheCep(const QString &campoCep, const QString &endereco, const QString &cidade,
                                  const QString &uf, const QString &numero, const QString &bairro)
{
    // Only a row in Edit state qualifies; browsing or inserting leaves the address alone.
    if (CDS_Cliente.state() != data::DataSet::State::Edit)
        return false;
    const data::Field &cep = CDS_Cliente.field(campoCep);
    // The comparison is with the value stored in the database, not with the one at the last exit.
    // Both sides are compared as text, and passing through an unchanged CEP keeps a hand-corrected
    // address intact.
    if (cep.asString() == data::Field::textOf(cep.oldValue()))
        return false;
    const std::optional<EnderecoCep> achado = buscaCep(cep.asString());
    if (!achado)
        return false;
    CDS_Cliente.field(endereco).setValue(achado->logradouro);
    CDS_Cliente.field(cidade).setValue(achado->cidade);
    CDS_Cliente.field(uf).setValue(achado->uf);
    // The lookup supplies neither number nor district, and the ones present belong to the previous
    // address. Left in place, they would be combined with the new street.
    CDS_Cliente.field(numero).clear();
    CDS_Cliente.field(bairro).clear();
    return true;
}

bool DetalhesCliente::CEPExit()
{
    return preencheCep(QStringLiteral("CEP"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                       QStringLiteral("UF"), QStringLiteral("NUMERO"), QStringLiteral("BAIRRO"));
}

bool DetalhesCliente::CEP_COBRANCAExit()
{
    return preencheCep(QStringLiteral("CEP_COBRANCA"), QStringLiteral("ENDERECO_COBRANCA"),
                       QStringLiteral("CIDADE_COBRANCA"), QStringLiteral("UF_COBRANCA"),
                       QStringLiteral("NUMERO_COBRANCA"), QStringLiteral("BAIRRO_COBRANCA"));
}

// Runs from the client's AfterPost handler, so the fields already hold the posted values. An error
// thrown here leaves through post() and makes postaCliente() fail as a whole.
void DetalhesCliente::atualizaEntidade()
{
    // Uses the client set's own connection, the one on which postaCliente() opens the transaction;
    // on another connection this update would not be undone with the client's.
    data::Query q(CDS_Cliente.connection(), SqlAtualizaEntidade);
    for (const char *campo : {"ENDERECO", "BAIRRO", "CIDADE", "CEP", "UF", "E_MAIL", "CAIXA_POSTAL", "FONE", "FAX"}) {
        const QString nome = QString::fromLatin1(campo);
        q.bind(nome, CDS_Cliente.field(nome).asString());
    }
    // Bound as the field's own value instead of text, because it is the key the WHERE clause
    // compares.
    q.bind(QStringLiteral("ID_ENTIDADE"), CDS_Cliente.field(QStringLiteral("ID_ENTIDADE")).value());
    q.exec();
}

void DetalhesCliente::postaCliente()
{
    if (!CDS_Cliente.isEditing())
        return;
    // What the user typed, to put back should the write fail.
    QList<QPair<QString, QVariant>> digitado;
    // Every field is copied before the attempt, since cancelUpdates() in the failure path discards
    // the edits.
    for (const data::Field *f : CDS_Cliente.fields())
        digitado << qMakePair(f->name(), f->value());
    try {
        // Apart, a failed entity update would leave the client and its
        // entity disagreeing: the two updates commit together.
        CDS_Cliente.connection().atomically([this] { CDS_Cliente.post(); });
    } catch (...) {
        // The cache may hold a row the database no longer has: read it again
        // and put the typed values back in edit.
        try {
            CDS_Cliente.cancelUpdates();
            // If the row is gone there is nothing to edit, so the typed values are not put back
            // and only the error is reported.
            if (!CDS_Cliente.isEmpty()) {
                CDS_Cliente.edit();
                for (const auto &[nome, valor] : std::as_const(digitado)) {
                    data::Field &f = CDS_Cliente.field(nome);
                    // Only values that differ from the row just read are set, leaving the other
                    // fields untouched by the restore.
                    if (f.value() != valor)
                        f.setValue(valor);
                }
            }
        } catch (...) {
            // The original error says more than this one.
        }
        // The inner handler has ended by now, so this rethrows the error of the write, even when
        // the recovery failed as well.
        throw;
    }
}

void DetalhesCliente::antesDeIncluirLocal()
{
    if (!CDS_Cliente.isEditing())
        return;
    // If this throws, the edit() below is not reached; postaCliente() has by then tried to put the
    // row back in edit itself, and the exception stops the new place from being started.
    postaCliente();
    CDS_Cliente.edit();
}

void DetalhesCliente::CDS_LocalEntregaNewRecord(data::DataSet &ds)
{
    // The number is drawn once and used twice: whole as the key, and shortened by codigoLocal() as
    // the place number.
    const double sequencial = db::ProximoSequencial(QStringLiteral("ORVEX_FIN.SQ_LOCAL_ENTREGA"));
    ds.field(ChaveLocal).setValue(sequencial);
    ds.field(QStringLiteral("CODIGO_LOCAL")).setValue(codigoLocal(sequencial));
    ds.field(Cliente).setValue(CDS_Cliente.field(Cliente).value());
    // The place columns are shorter than the client's: a longer value is
    // cut to what the column holds, as typing it would be.
    const auto copia = [&](const QString &campo, const QString &doCliente) {
        const data::Field &origem = CDS_Cliente.field(doCliente);
        // A null client value leaves the place column null instead of storing an empty text.
        // Otherwise the text is cut: a street of 60 characters keeps its first 40. Every column
        // copied must be listed in tamanhoLocalEntrega(), whose answer of 0 for an unknown name
        // would cut the value to nothing.
        if (origem.isNull())
            ds.field(campo).clear();
        else
            ds.field(campo).setValue(origem.asString().left(tamanhoLocalEntrega(campo)));
    };
    for (const char *campo : {"CEP", "ENDERECO", "BAIRRO", "CIDADE", "UF"})
        copia(QString::fromLatin1(campo), QString::fromLatin1(campo));
    copia(QStringLiteral("TELEFONE"), QStringLiteral("FONE"));
    // With credit limit approval on, CDS_LocalEntregaBeforePost() refuses a place whose CNPJ
    // equals the client's, so this default must then be replaced before the row can be posted.
    copia(CnpjCobranca, QStringLiteral("CGC"));
}

void DetalhesCliente::CDS_LocalEntregaBeforePost(data::DataSet &ds)
{
    // The CNPJ check applies only when the setting is 1; a null or another number lets the row
    // through.
    const QVariant aprovacao = db::ValorConfig(QStringLiteral("APROVACAO_LIMITE_CREDITO"));
    if (aprovacao.isNull() || aprovacao.toDouble() != 1)
        return;
    if (mesmoDocumento(ds.field(CnpjCobranca).asString(), CDS_Cliente.field(QStringLiteral("CGC")).asString())) {
        Dialogs::warning(MensagemCnpjInvalido);
        // Abort() ends the post by exception, after the user has seen the warning.
        Abort();
    }
}

Caixa DetalhesCliente::caixaCliente(const QString &campo)
{
    const QString nome = campo.toUpper();
    // The suffix decides first: "UF" has none and stays as typed, while "UF_COBRANCA" passes the
    // exceptions below and becomes upper case.
    if (!nome.endsWith(QLatin1String("_COBRANCA")))
        return Caixa::Normal;
    if (nome == QLatin1String("E_MAIL_COBRANCA"))
        return Caixa::Minuscula;
    if (nome == QLatin1String("CIDADE_COBRANCA") || nome == QLatin1String("PONTO_REFERENCIA_COBRANCA"))
        return Caixa::Normal;
    return Caixa::Maiuscula;
}

// The parameter is unnamed because the answer does not depend on the column.
Caixa DetalhesCliente::caixaLocalEntrega(const QString &)
{
    return Caixa::Maiuscula;
}

int DetalhesCliente::tamanhoLocalEntrega(const QString &campo)
{
    static const QHash<QString, int> tamanhos = {
        {QStringLiteral("CODIGO_LOCAL"), 5},       {QStringLiteral("ENDERECO"), 40},
        {QStringLiteral("BAIRRO"), 30},            {QStringLiteral("CIDADE"), 30},
        {QStringLiteral("UF"), 2},                 {QStringLiteral("CEP"), 9},
        {QStringLiteral("TELEFONE"), 15},          {QStringLiteral("CNPJ_COBRANCA"), 18},
        {QStringLiteral("INSCRICAO_ESTADUAL"), 20}, {QStringLiteral("ITINERARIO"), 40},
    };
    // CDS_LocalEntregaNewRecord() cuts the client's values with these lengths, so they have to
    // follow the table's columns.
    return tamanhos.value(campo.toUpper(), 0);
}

// Keys of six or more digits lose their tail: 123456 and 123457 both give "12345". The place
// number is thus not unique, and SEQUENCIAL_LOCAL_ENTREGA remains what identifies a place.
QString DetalhesCliente::codigoLocal(double sequencial)
{
    return db::numberText(sequencial).left(5);
}

bool DetalhesCliente::mesmoDocumento(const QString &a, const QString &b)
{
    const auto digitos = [](const QString &s) {
        QString d;
        for (const QChar c : s)
            if (c.isDigit())
                d += c;
        return d;
    };
    // Two texts without digits also count as equal, so callers get true when neither side holds a
    // document.
    return digitos(a) == digitos(b);
}

} // namespace orvex::sales

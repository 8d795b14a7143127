/*
 * Builds the data module from one table of dataset definitions and guards its writes. The
 * constructor names each dataset and sets its update table from that table, then runs the set-up
 * groups; dataSets, ownerKindOf and marcaChave walk the same rows. post and deleteRecord turn a
 * failed database write into a dialog and a silent abort, so the caller's next statements do not
 * run. This session's temporary items are emptied at both ends of the module's life.
 */
#include "sales/module/TDMTelemarketing.h"

#include "data/Connection.h"
#include "data/DataSetError.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "db/Database.h"
#include "core/Dialogs.h"
#include "core/EAbort.h"

#include <QRegularExpression>
#include <vector>

namespace orvex::sales {

namespace {

TDMTelemarketing *g_module = nullptr;

// One row of the dataset table (ORVEX_TDMTELEMARKETING_DATASETS).
struct Definicao {
    // A pointer to member, so one static table serves every instance of the module.
    data::DataSet TDMTelemarketing::*membro;
    const char *nome;
    TelemarketingOwner::Kind dono;
    const char *tabela;
    const char *chave;
};

// Each table row expands to one entry: CDS_Pedido becomes its member pointer, the text CDS_Pedido,
// Kind::Atendimento, ORVEX_VEN.PEDIDO and SEQUENCIAL_PEDIDO. The list is built on the first call
// and keeps the table's order.
const std::vector<Definicao> &definicoes()
{
    static const std::vector<Definicao> tabela = {
#define ORVEX_TDM_DEFINICAO(nome, dono, tabela, chave) \
    {&TDMTelemarketing::nome, #nome, TelemarketingOwner::Kind::dono, tabela, chave},
        ORVEX_TDMTELEMARKETING_DATASETS(ORVEX_TDM_DEFINICAO)
#undef ORVEX_TDM_DEFINICAO
    };
    return tabela;
}

// The temporary items are session-private, so this empties only the rows
// of this connection's session.
const QString SqlLimpaTempItem = QStringLiteral(" DELETE FROM orvex_crm.temp_item_pedido i");

} // namespace

TDMTelemarketing *DMTelemarketing()
{
    return g_module;
}

void setDMTelemarketing(TDMTelemarketing *module)
{
    g_module = module;
}

TDMTelemarketing::TDMTelemarketing(TelemarketingOwner *owner, QObject *parent)
    : TDMTelemarketing(owner, db::connection(), parent)
{
}

// The datasets take the constructor's parameter: they are declared ahead of m_connection, which is
// not yet bound when they are built.
TDMTelemarketing::TDMTelemarketing(TelemarketingOwner *owner, data::Connection &connection, QObject *parent)
    : QObject(parent)
#define ORVEX_TDM_INICIA(nome, dono, tabela, chave) , nome(connection)
    ORVEX_TDMTELEMARKETING_DATASETS(ORVEX_TDM_INICIA)
#undef ORVEX_TDM_INICIA
    , m_owner(owner)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("DMTelemarketing"));
    for (const Definicao &d : definicoes()) {
        data::DataSet &ds = this->*d.membro;
        ds.setObjectName(QString::fromLatin1(d.nome));
        if (*d.tabela)
            ds.setUpdateTable(QString::fromLatin1(d.tabela));
    }

    setUpParametros();
    setUpLookups();
    setUpPerfil();
    setUpPrecos();
    setUpPedido();
    setUpItens();
    setUpDistribuicao();

    limpaTempItem();
}

TDMTelemarketing::~TDMTelemarketing()
{
    // A later creator may have set the reference to its own module; that one is left alone.
    if (g_module == this)
        g_module = nullptr;
    // A connection that is gone has no session rows left to empty.
    try {
        // Errors are dropped because an exception leaving a destructor would end the program.
        if (m_connection.isOpen())
            limpaTempItem();
    } catch (...) {
    }
}

QList<data::DataSet *> TDMTelemarketing::dataSets() const
{
    QList<data::DataSet *> list;
    auto *self = const_cast<TDMTelemarketing *>(this);
    for (const Definicao &d : definicoes())
        list << &(self->*d.membro);
    return list;
}

TelemarketingOwner::Kind TDMTelemarketing::ownerKindOf(const data::DataSet &dataSet) const
{
    // Compares addresses, so a dataset of another instance, even of the same name, is Outro.
    for (const Definicao &d : definicoes())
        if (&(this->*d.membro) == &dataSet)
            return d.dono;
    return TelemarketingOwner::Kind::Outro;
}

void TDMTelemarketing::marcaChave(data::DataSet &dataSet)
{
    // CDS_Pedido gets SEQUENCIAL_PEDIDO; CDS_UltimasCompras, with an empty key in the table, is
    // left as it is.
    for (const Definicao &d : definicoes())
        if (&(this->*d.membro) == &dataSet && *d.chave)
            SetFlagKey(dataSet, {QString::fromLatin1(d.chave)});
}

void TDMTelemarketing::limpaTempItem()
{
    data::Query q(m_connection, SqlLimpaTempItem);
    q.exec();
}

void TDMTelemarketing::forward(const data::DataSet &dataSet, const std::function<void(TelemarketingOwner &)> &call)
{
    const TelemarketingOwner::Kind kind = ownerKindOf(dataSet);
    // A PerfilCliente owner gets the events of CDS_Financeiro but not those of CDS_Pedido. Without
    // an owner the event is dropped.
    if (m_owner && kind != TelemarketingOwner::Kind::Outro && m_owner->ownerKind() == kind)
        call(*m_owner);
}

void TDMTelemarketing::SetFlagKey(data::DataSet &dataSet, const QStringList &Keys)
{
    data::SetFlagKey(dataSet, Keys);
}

void TDMTelemarketing::SetFlagField(data::DataSet &dataSet, const QStringList &Field, data::ProviderFlags Flags)
{
    data::SetFlagField(dataSet, Field, Flags);
}

QString TDMTelemarketing::mensagemErro(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const data::DatabaseError *>(&error)) {
        // Covers codes 20000 to 20009. For "ORVEX-20001: Limite excedido" the match is 13
        // characters long and "Limite excedido" remains; errors with another SQL state keep their
        // text whole.
        static const QRegularExpression prefix(QStringLiteral("^ORVEX-2000\\d: "));
        QString text = db->serverMessage();
        if (db->sqlState() == QLatin1String("P0001")) {
            const QRegularExpressionMatch m = prefix.match(text);
            if (m.hasMatch())
                text = text.mid(m.capturedLength());
        }
        return text;
    }
    if (const auto *ds = dynamic_cast<const data::DataSetError *>(&error))
        return ds->message();
    return QString::fromUtf8(error.what());
}

void TDMTelemarketing::reconcile(data::DataSet &dataSet, const std::exception &error)
{
    const QString text = mensagemErro(error)
        + QStringLiteral("\n\nNão foi possível gravar o registro. Deseja manter a alteração para corrigi-la?"
                         "\n(Não: desfaz a alteração do registro)");
    const Dialogs::Button answer = Dialogs::confirm(text, Dialogs::Buttons(Dialogs::Button::Yes | Dialogs::Button::No),
                                                    Dialogs::Button::Yes, QStringLiteral("Erro ao gravar"));
    // Any answer but Yes undoes the edit. The function returns normally; post raises the abort
    // afterwards.
    if (answer != Dialogs::Button::Yes)
        dataSet.cancel();
}

void TDMTelemarketing::post(data::DataSet &dataSet)
{
    if (!dataSet.isEditing())
        return;
    try {
        // A stored item and what its after-post writes with it (the
        // distribution link) take effect together or not at all.
        if (&dataSet == &CDS_ItemPedidoEdicao)
            m_connection.atomically([&dataSet] { dataSet.post(); });
        else
            dataSet.post();
    } catch (const EAbort &) {
        // An abort raised during the post passes on without a dialog, so callers still stop.
        throw;
    } catch (const data::DatabaseError &e) {
        // Failed after the record left edit (its after-post): the cache
        // shows what the database kept.
        if (!dataSet.isEditing()) {
            // With the record out of edit there is nothing to keep or undo, so the user gets a
            // plain message instead of the reconcile question.
            dataSet.refresh();
            Dialogs::error(mensagemErro(e), QStringLiteral("Erro ao gravar"));
            Abort();
        }
        reconcile(dataSet, e);
        Abort();
    } catch (const data::DataSetError &e) {
        // The dataset layer's own refusals of a write (a row another user
        // changed or deleted) are reconciled like the server's; a refusal
        // raised before the write leaves the record in edit the same way.
        if (!dataSet.isEditing())
            throw;
        reconcile(dataSet, e);
        Abort();
    }
}

void TDMTelemarketing::deleteRecord(data::DataSet &dataSet)
{
    try {
        // No question follows a failure, since a delete leaves no edit to keep. Errors other than
        // DatabaseError reach the caller as they are.
        dataSet.deleteRecord();
    } catch (const EAbort &) {
        throw;
    } catch (const data::DatabaseError &e) {
        Dialogs::error(mensagemErro(e), QStringLiteral("Erro ao excluir"));
        Abort();
    }
}

} // namespace orvex::sales

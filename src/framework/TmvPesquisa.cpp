#include "TmvPesquisa.h"

#include "DBEdit.h"
#include "core/Dialogs.h"
#include "Guard.h"
#include "TF_PesquisaGlobal_mv.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/ResultSet.h"
#include "db/Database.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace orvex {

namespace {

// The typed code as a value of the code column's type; null (which finds
// nothing) when it is not one, or for a column of any other type.
QVariant keyOf(const QString &text, QMetaType type)
{
    if (type.id() == QMetaType::QString)
        return text;
    // Every numeric column takes the typed code, 8-bit and 64-bit ones too:
    // a two-digit code column arrives as an 8-bit integer, and a code that
    // exists must be found.
    if (lookup::isNumberType(type)) {
        if (const auto number = lookup::parseNumber(text))
            return *number;
    }
    return {};
}

} // namespace

TmvPesquisa::TmvPesquisa(QWidget *parent)
    : QToolButton(parent)
    , MarvettoOptions(this)
{
    setObjectName(QStringLiteral("mvPesquisa"));
    setText(QStringLiteral("..."));
    setAutoRaise(true);
    // A speed button: clicking it leaves the focus in the code field.
    setFocusPolicy(Qt::NoFocus);
    // Connected first, so the screen's own clicked handlers run after the lookup.
    connect(this, &QToolButton::clicked, this, [this] { guarded([this] { pesquisar(); }); });
}

TmvPesquisa::~TmvPesquisa()
{
    if (QLineEdit *edit = MarvettoOptions.Return())
        edit->removeEventFilter(this);
}

void TmvPesquisa::returnChanged(QLineEdit *old, QLineEdit *now)
{
    if (old)
        old->removeEventFilter(this);
    if (now)
        now->installEventFilter(this);
}

void TmvPesquisa::runOnParam()
{
    if (OnParam)
        OnParam(*this);
}

void TmvPesquisa::testStatement()
{
    data::Connection &c = MarvettoOptions.Connection ? *MarvettoOptions.Connection : db::connection();
    data::Query q(c, MarvettoOptions.sqlText());
    for (const auto &[name, value] : MarvettoOptions.boundParams())
        q.bind(name, value);
    q.exec();
    Dialogs::information(QStringLiteral("SQL Executado com Sucesso !"));
}

void TmvPesquisa::pesquisar()
{
    runOnParam();
    // One dialog a lookup, gone when the lookup ends.
    std::unique_ptr<TF_PesquisaGlobal_mv> dlg(new TF_PesquisaGlobal_mv(this));
    m_dialog = dlg.get();
    dlg->resize(MarvettoOptions.Width, dlg->height());
    dlg->setConnection(MarvettoOptions.Connection);
    dlg->setParams(MarvettoOptions.boundParams());
    QVariant value;
    dlg->Open(MarvettoOptions.sqlText(), MarvettoOptions.Result, value, QString(), MarvettoOptions.PacketRecords,
              pgWordSearch, int(MarvettoOptions.Operator) + 1, MarvettoOptions.Default);
    if (value.isNull())
        return;
    m_chosenRow = dlg->chosenRow();
    dlg.reset();
    setCode(value);
    m_lastCode = value;
    m_lookupInDatabase = false;
    fillDescription();
    if (QLineEdit *edit = MarvettoOptions.Return())
        edit->setFocus();
}

void TmvPesquisa::setCode(const QVariant &value)
{
    QLineEdit *edit = MarvettoOptions.Return();
    if (!edit)
        return;
    auto *bound = qobject_cast<DBEdit *>(edit);
    if (bound && bound->field()) {
        data::DataSet *ds = bound->dataSet();
        if (ds->state() == data::DataSet::State::Browse)
            ds->edit();
        bound->field()->setValue(value);
        return;
    }
    edit->setText(data::Field::textOf(value));
}

void TmvPesquisa::fillDescription()
{
    if (m_lookupInDatabase) {
        describeFromDatabase();
        return;
    }
    // The row just chosen holds the description: no second query.
    const QVariant description = m_chosenRow.value(MarvettoOptions.ResultDesc - 1);
    m_lookupInDatabase = true;
    m_chosenRow.clear();
    showDescription(data::Field::textOf(description));
}

void TmvPesquisa::describeFromDatabase()
{
    QLineEdit *edit = MarvettoOptions.Return();
    if (!edit)
        return;
    runOnParam();
    data::Connection &c = MarvettoOptions.Connection ? *MarvettoOptions.Connection : db::connection();
    const QString sql = MarvettoOptions.sqlText();
    const lookup::Params params = MarvettoOptions.boundParams();

    data::Query probe(c, lookup::noRowsQuery(sql));
    for (const auto &[name, value] : params)
        probe.bind(name, value);
    probe.exec();
    const int column = MarvettoOptions.Result - 1;
    if (column < 0 || column >= probe.columnCount())
        throw std::out_of_range(QStringLiteral("Coluna %1 inexistente na pesquisa.").arg(MarvettoOptions.Result).toStdString());
    const QString name = probe.columnName(column);
    const QVariant key = keyOf(edit->text(), probe.result()->column(column).metaType);

    // A marker of our own that the caller's statement does not use.
    QString marker = QStringLiteral("CAMPO");
    for (int i = 1; std::any_of(params.begin(), params.end(),
                                [&](const auto &p) { return p.first.compare(marker, Qt::CaseInsensitive) == 0; });
         ++i)
        marker = QStringLiteral("CAMPO_%1").arg(i);
    data::Query q(c, QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) PESQUISA\nWHERE ")
                         + lookup::quoteIdentifier(name) + QStringLiteral(" = :") + marker);
    for (const auto &[n, value] : params)
        q.bind(n, value);
    q.bind(marker, key);
    q.exec();
    if (q.rowCount() > 0) {
        showDescription(data::Field::textOf(q.value(0, MarvettoOptions.ResultDesc - 1)));
        return;
    }
    Dialogs::error(MarvettoOptions.MsgNotFound);
    showDescription(MarvettoOptions.MsgNotFound);
    edit->setFocus();
}

void TmvPesquisa::showDescription(const QString &text)
{
    if (MarvettoOptions.Description)
        MarvettoOptions.Description->setText(text);
}

bool TmvPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *edit = MarvettoOptions.Return();
    if (!edit || watched != edit)
        return QToolButton::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (OnReturnKeyDown)
            guarded([&] { OnReturnKeyDown(key); });
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            click();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Only a move to another control leaves the field; the window losing
        // its activation (a dialog or menu opening over it) does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !edit->text().isEmpty()) {
            if (guarded([this] { fillDescription(); }) && OnReturnExit)
                guarded([this] { OnReturnExit(); });
        }
    }
    return QToolButton::eventFilter(watched, event);
}

} // namespace orvex

#pragma once

#include "TF_PesquisaGlobal_mv.h"
#include "TMarvetto.h"

#include <QPointer>
#include <QToolButton>
#include <QVariantList>
#include <functional>

class QKeyEvent;

namespace orvex {

// The flat search button beside a code field (MarvettoOptions.Return) and a
// description label (MarvettoOptions.Description). Clicking it, or F3 in the
// code field, opens the lookup dialog on MarvettoOptions.SQL and puts the
// chosen code into the field and its description into the label; typing a
// code and leaving the field looks its description up in the database and
// reports MsgNotFound for a code that does not exist.
//
// Usage:
//   auto *b = new TmvPesquisa(form);
//   b->MarvettoOptions.setSQL(u"SELECT codigo \"Código\", nome \"Nome\" FROM t WHERE empresa = :EMPRESA"_s);
//   b->MarvettoOptions.setReturn(edtCodigo);
//   b->MarvettoOptions.Description = lblNome;
//   b->MarvettoOptions.Result = 1;
//   b->MarvettoOptions.ResultDesc = 2;
//   b->MarvettoOptions.MsgNotFound = u"Código Não Encontrado"_s;
//   b->OnParam = [](TmvPesquisa &p) { p.MarvettoOptions.ParamByName(u"EMPRESA"_s).Value = 1.0; };
class TmvPesquisa : public QToolButton {
    Q_OBJECT
public:
    explicit TmvPesquisa(QWidget *parent = nullptr);
    ~TmvPesquisa() override;

    TMarvetto MarvettoOptions;

    // Runs before every lookup (dialog or description), to fill the parameters.
    std::function<void(TmvPesquisa &)> OnParam;
    // The code field's own handlers, run by the button's hooks: key down
    // before F3 is acted on, exit after the description was filled (and not
    // when the field is left empty).
    std::function<void(QKeyEvent *)> OnReturnKeyDown;
    std::function<void()> OnReturnExit;

    // Shows the description of the code in Return: taken from the row just
    // chosen in the dialog, or looked up in the database. Throws DatabaseError.
    void fillDescription();

    // The dialog while a lookup shows it.
    TF_PesquisaGlobal_mv *dialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TMarvetto;
    void returnChanged(QLineEdit *old, QLineEdit *now);
    void testStatement();
    void pesquisar();
    void runOnParam();
    void setCode(const QVariant &value);
    void describeFromDatabase();
    void showDescription(const QString &text);

    QVariant m_lastCode;
    bool m_lookupInDatabase = true; // off right after a choice in the dialog
    QVariantList m_chosenRow;
    QPointer<TF_PesquisaGlobal_mv> m_dialog;
};

} // namespace orvex

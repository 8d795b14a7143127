#pragma once

#include "data/DataSet.h"
#include "framework/TCF_Dialog_Form7.h"
#include "sales/call/AgendamentoOcorrencia.h"
#include "sales/call/DadosFinalizar.h"
#include "sales/call/FinalizarOcorrencia.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace orvex {
class DBDateEdit;
class DBLookupComboBox;
class DBTimeEdit;
}

namespace orvex::data {
class Connection;
}

namespace orvex::order {

// "Finalizar" / "Registrar Ocorrência": the outcome of a call (the
// occurrence), its notes, the next schedule when the occurrence asks for
// one, and the contact and phone. One window, created by the desk and reused
// by every call and every occurrence registration: hidden after each use,
// its opener hands it the context of the next one.
//
// The window only shows and collects; the lists come from
// sales::DadosFinalizar, the schedule part follows sales::AgendamentoOcorrencia,
// and the OK is sales::FinalizarOcorrencia with the
// agent's answers as a value (questions first, then one unit of work, a
// savepoint inside an opener's transaction).
//
// Keys: Enter confirms (in the notes it moves on; Ctrl+Enter breaks the
// line), Esc cancels; every caption has its Alt letter.
class TF_TelemarketingFinalizar : public TCF_Dialog_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingFinalizar(data::Connection &connection, QWidget *parent = nullptr);
    ~TF_TelemarketingFinalizar() override;

    // Modal: finalize a call (contexto.finalizar true) or register an
    // occurrence (false). Inside the opener's transaction the OK runs under
    // a savepoint and never commits. True when it ended with OK. While the
    // non-modal registration is showing it is only brought to the front
    // (false).
    bool executa(const sales::FinalizarOcorrencia::Contexto &contexto);
    // Occurrence mode beside the call screen, not modal: shows and returns
    // at once; OK records and hides, Cancel hides. Already showing: raised
    // and activated, its context and entries kept.
    void mostraRegistro(const sales::FinalizarOcorrencia::Contexto &contexto);
    bool aberto() const;

    // The card payment link run on OK for a sale with an order; by default
    // sales::LinkPagamentoCartao on the dialog's connection.
    std::function<void(double sequencialPedido)> criaLinkPagamento;

    // True once the last use ended with OK (false after Cancel).
    bool finalizar = false;
    const sales::FinalizarOcorrencia::Contexto &contexto() const { return m_regras.contexto; }
    // The answers as the window holds them now.
    sales::FinalizarOcorrencia::Resposta resposta() const;

    // Handlers, public for the opener and tests.
    void FormShow() override;
    void inicializa_formulario();
    void DBLookupComboBox1CloseUp();
    // Never throws: a failure is shown and the window stays open.
    void B_OKClick();
    void B_CancelaClick();

    // The list behind the occurrence lookup.
    data::DataSet CDS_Ocorrencia;

    // Components.
    QLabel *lblOcorrencia;
    DBLookupComboBox *DBLookupComboBox1;
    QLabel *lblObservacao;
    QPlainTextEdit *MemoObservacao;
    QGroupBox *GroupChamada;
    QRadioButton *rbAtiva, *rbPassiva;
    QGroupBox *GroupAgendamento;
    QLabel *lblData;
    DBDateEdit *edtData;
    DBTimeEdit *edtHora;
    QLabel *lblContato;
    QComboBox *cbContato;
    QLabel *lblTelefone;
    QComboBox *cbTelefone;
    QFrame *PanelFinalizarSemFechar;
    QCheckBox *ckFinalizarSemFecharPedido;

    // The window's height with "Agendamento" showing; without it, this less
    // the group's height.
    static constexpr int AlturaComAgendamento = 335;
    int alturaSemAgendamento() const;

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void preparaUso(const sales::FinalizarOcorrencia::Contexto &contexto);
    // What sales::AgendamentoOcorrencia decided for the type: the proposal
    // read, the contact painted, the group shown or hidden, the date shown.
    void aplicaAgendamento(const sales::AgendamentoOcorrencia &agendamento);
    void mostraAgendamento(bool visivel);
    void pintaContato(bool branco);
    void mostraDataAgendamento();

    sales::DadosFinalizar m_dados;
    sales::FinalizarOcorrencia m_regras;
};

} // namespace orvex::order

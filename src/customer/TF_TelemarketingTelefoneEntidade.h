#pragma once

#include "framework/TCF_Single_Form7.h"

class QPushButton;
class QWidget;

namespace orvex {
class ActionButton;
class DBBandedGrid;
class DBEdit;
class DBMemo;
class TmvDataControl;
namespace data {
class DataSet;
}
namespace sales {
class ContatosEntidade;
}
} // namespace orvex

namespace orvex::customer {

class OfertaLigacao;

// "Contatos": e-mail, phones, mobile and contact person of the client's
// entity and, when the company keeps them, the entity's list of phones.
// The call screen creates it with itself, sets the entity and the
// permission and shows it (not modally); every show reads the data again.
// "&Gravar" writes the entity row and closes; every way of closing first
// writes a phone row still being edited (a refused one keeps it open).
class TF_TelemarketingTelefoneEntidade : public TCF_Single_Form7 {
    Q_OBJECT
    // Declared first: the dataset references below are bound to its datasets.
    sales::ContatosEntidade *const m_regras;

public:
    explicit TF_TelemarketingTelefoneEntidade(QWidget *parent = nullptr);
    ~TF_TelemarketingTelefoneEntidade() override;

    // The entity the next show reads.
    void setIdEntidade(double idEntidade);
    // The opener's switch: the phone buttons, the new-row line and editing
    // in the phone grid.
    void habilitaTelefones(bool habilita);

    sales::ContatosEntidade &regras() const { return *m_regras; }
    data::DataSet &cdsEntidade;
    data::DataSet &CDS_Telefones;
    TmvDataControl *mvDataControlTelefones;
    OfertaLigacao *ofertaLigacao() const { return m_ligacao; }

    // ---- Components
    ActionButton *B_Gravar;
    DBEdit *DBE_EMail, *DBE_Fone, *DBE_Fax, *DBE_Celular;
    DBMemo *DBM_Contato;
    QWidget *pnlTelefones;
    ActionButton *btnIncluirTelefone, *btnExcluirTelefone;
    DBBandedGrid *grdTelefones;
    QPushButton *btnNovaLinha;

    // The longest contact text the column holds.
    static constexpr int TamanhoContato = 150;

protected:
    void FormShow() override;

private:
    void criaComponentes();
    void criaTelefones();
    void B_GravarClick();
    // Hands a cell editor's text to the grid's row.
    void confirmaEdicaoCelula();
    void novaLinha();

    OfertaLigacao *m_ligacao = nullptr;
    double m_idEntidade = 0;
};

} // namespace orvex::customer

#pragma once

#include "framework/TCF_DetailGrid7.h"

#include <QList>
#include <QSize>
#include <optional>

class QGroupBox;

namespace orvex {
class ActionButton;
class DBBandedGrid;
class DBEdit;
class TmvDataControl;
class TmvPesquisa;
namespace data {
class DataSet;
}
namespace sales {
class DetalhesCliente;
}
} // namespace orvex

namespace orvex::customer {

// How an opener shows the details window: its size, the sections shown,
// the client, and (from the call screen) whether the controls start enabled.
// The window's own permission check on show has the last word.
struct AberturaDetalhesCliente {
    double codigoCliente = 0;
    QSize tamanho{793, 496};
    bool enderecoPrincipal = true;
    bool enderecoCobranca = true;
    bool localEntrega = true;
    // Empty: the opener leaves the controls as they are.
    std::optional<bool> habilitaControles;
};

// "Detalhes Cliente": the client's main address, billing address and
// delivery places. Created once by the desk and shown many times; every
// show reads the client again, so edits not saved are lost. The client row
// stays in edit while the window is shown: "&Grava" writes it (and the
// client's entity) and closes, "&Sair" writes nothing.
class TF_TelemarketingDetalhesCliente : public TCF_DetailGrid7 {
    Q_OBJECT
    // Declared first: the dataset references below are bound to its datasets.
    sales::DetalhesCliente *const m_regras;

public:
    explicit TF_TelemarketingDetalhesCliente(QWidget *parent = nullptr);
    ~TF_TelemarketingDetalhesCliente() override;

    // Sets the client, size, sections and starting enabled state, and
    // centres the window; the opener then shows it (modally or not).
    void prepara(const AberturaDetalhesCliente &abertura);
    double codigoCliente() const;

    sales::DetalhesCliente &regras() const { return *m_regras; }
    data::DataSet &CDS_Cliente;
    data::DataSet &CDS_LocalEntrega;
    data::DataSet &Q_PermissaoUsuario;
    TmvDataControl *mvDataControlLocalCobranca;

    // ---- Components
    QGroupBox *grpEnderecoPrincipal;
    DBEdit *DBE_CEP, *DBE_Endereco, *DBE_Numero, *DBE_Bairro, *DBE_Cidade, *DBE_UF, *DBE_PontoReferencia, *DBE_Fone,
        *DBE_Fax, *DBE_EMail, *DBE_CaixaPostal;
    TmvPesquisa *btnPesquisaCep, *btnPesquisaUf;

    QGroupBox *grpEnderecoCobranca;
    DBEdit *DBE_CEP_COBRANCA, *DBE_EnderecoCobranca, *DBE_NumeroCobranca, *DBE_BairroCobranca, *DBE_CidadeCobranca,
        *DBE_PontoReferenciaCobranca, *DBE_FoneCobranca, *DBE_FaxCobranca, *DBE_EMailCobranca,
        *DBE_CaixaPostalCobranca, *DBE_CNPJCobranca;
    TmvPesquisa *btnPesquisaCepCobranca;

    QGroupBox *grpLocalEntrega;
    DBBandedGrid *grdLocalEntrega;
    ActionButton *btnIncluirLocal, *btnAlterarLocal, *btnExcluirLocal;

    // The opener's switch: every control of the three sections, the three
    // place buttons, "&Grava" and the three search buttons.
    void habilitaControles(bool habilita);

protected:
    void FormShow() override;

private:
    void criaComponentes();
    QGroupBox *criaEnderecoPrincipal();
    QGroupBox *criaEnderecoCobranca();
    QGroupBox *criaLocalEntrega();
    void criaControlador();
    void B_GravaClick();

};

} // namespace orvex::customer

#pragma once

#include "framework/TCF_Global_Form7.h"
#include "sales/taxregistry/AutomacaoSintegra.h"
#include "sales/taxregistry/ConsultaSintegra.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace orvex::customer {

class PaginaSintegra;

// "Consulta Sintegra": checks one state registration (IE) on the state's
// Sintegra inquiry page in an embedded browser. The page is loaded, the IE
// (and, for the states that ask for one, the picture code the agent types)
// is written into it, the form is sent and the status is read from the
// result page, which is kept as HTML.
//
// Two modal phases, each ended by the browser: the first when the inquiry
// page has loaded (at once, or once the agent confirmed the picture code),
// the second when the result page has been read. A page that fails to load
// or lacks an element it needs ends the check with -1, as does closing the
// window.
//
// The caller creates the window, calls ConsultarIE once and releases it.
class TF_Sintegra : public TCF_Global_Form7, public sales::ConsultaIE {
    Q_OBJECT
public:
    explicit TF_Sintegra(QWidget *parent = nullptr);
    ~TF_Sintegra() override;

    // Result code 0 (enabled), 1 (another status) or -1 (no result), the
    // status text and the result page. Database errors reading the state's
    // row reach the caller.
    sales::ResultadoConsultaIE ConsultarIE(const QString &pEstado, const QString &pInscricaoEstadual) override;

    // Components.
    QLabel *lblProcessando;
    QWebEngineView *WebBrowser;
    QWidget *pnlCodigo;
    QLabel *lblDigite;
    QLabel *lblImagemAoLado;
    QLabel *imgCodigo;
    QLabel *lblAguardeImagem;
    QLineEdit *edtCodigo;
    QPushButton *btnOK;

Q_SIGNALS:
    // The picture is shown and the code edit and OK are enabled.
    void codigoSolicitado();

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    bool Carrega();
    bool ProcessaConsulta();
    void Imagem();
    void WebBrowserLoadingChanged(const QWebEngineLoadingInfo &info);
    void leResultado();
    void encerra(int resultado);

    QWebEngineProfile *m_perfil;
    PaginaSintegra *m_pagina;

    QString m_estado;
    QString m_inscricao;
    std::optional<sales::AutomacaoUF> m_automacao;
    // The three flags of the browser cycle, and RJ's follow-up.
    bool m_carregandoPagina = false;
    bool m_paginaSubmetida = false;
    bool m_confirmaAutomatico = false;
    bool m_retornoRJ = false;

    QString vResultadoPesquisa;
    bool vSituacaoPesquisa = false;
    QByteArray vHTMLStream;
};

// The checker the call screen hands down to the order header: a new
// "Consulta Sintegra" window for each check, child of `parent`.
sales::FabricaConsultaIE fabricaConsultaSintegra(QWidget *parent = nullptr);

} // namespace orvex::customer

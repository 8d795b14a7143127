/*
 * Drives an embedded browser through a state's inquiry page and turns what it finds into a result
 * code, a status text and the page's HTML. ConsultarIE is the entry point: it resets the state of
 * the check, starts the load, and then blocks in one modal loop for the inquiry page and a second
 * one for the result page. Between the two it has the form filled in and sent by script. Page
 * loads and script answers arrive asynchronously while those loops run; boolean members tell which
 * step a finished load belongs to, and encerra ends the current loop.
 */
#include "TF_Sintegra.h"

#include "core/Dialogs.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "sales/taxregistry/ValidacaoSintegra.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace orvex::customer {

// The state's page: only http and https addresses are opened, alerts reach
// the agent through the dialogs service, and no other window is opened.
class PaginaSintegra : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Subframes may open about: addresses such as about:blank; in the main frame these go
        // through the address check like the rest.
        if (!isMainFrame && url.scheme() == QLatin1String("about"))
            return true;
        return sales::enderecoSintegraValido(url.toString());
    }

    void javaScriptAlert(const QUrl &, const QString &msg) override
    {
        guarded([&] { Dialogs::information(msg); });
    }
};

namespace {

// The application world shares the page's DOM but not its JavaScript variables, so the page's own
// scripts cannot redefine what these scripts use.
constexpr quint32 Mundo = QWebEngineScript::ApplicationWorld;

// Turns a base64 PNG data address into a picture. A null image stands for every kind of rejection,
// which Imagem takes as the end of the check.
QImage imagemDeEndereco(const QString &endereco)
{
    // The size limit counts the whole address, prefix included, and is tested before anything is
    // decoded.
    static const QLatin1String prefixo("data:image/png;base64,");
    if (!endereco.startsWith(prefixo) || endereco.size() > sales::TamanhoMaximoImagemSintegra)
        return {};
    // With this option one invalid character yields an empty array instead of being skipped, so
    // damaged data ends in the isEmpty test below.
    const QByteArray png = QByteArray::fromBase64(endereco.mid(prefixo.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    QImage imagem;
    if (png.isEmpty() || !imagem.loadFromData(png, "PNG"))
        return {};
    if (imagem.width() > sales::LadoMaximoImagemSintegra || imagem.height() > sales::LadoMaximoImagemSintegra)
        return {};
    return imagem;
}

} // namespace

TF_Sintegra::TF_Sintegra(QWidget *parent)
    : TCF_Global_Form7(parent)
    , m_perfil(new QWebEngineProfile(this)) // off the record: no cookies or cache left on disk
    , m_pagina(new PaginaSintegra(m_perfil, this))
{
    setObjectName(QStringLiteral("TF_Sintegra"));
    setWindowTitle(QStringLiteral("Consulta Sintegra"));
    resize(900, 600);

    lblProcessando = new QLabel(QStringLiteral("Aguarde, processando consulta..."));
    lblProcessando->setObjectName(QStringLiteral("lblProcessando"));

    WebBrowser = new QWebEngineView;
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setPage(m_pagina);
    m_pagina->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_pagina->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

    pnlCodigo = new QWidget;
    pnlCodigo->setObjectName(QStringLiteral("pnlCodigo"));
    lblDigite = new QLabel(QStringLiteral("Digite o código"));
    lblDigite->setObjectName(QStringLiteral("lblDigite"));
    lblImagemAoLado = new QLabel(QStringLiteral("da imagem ao lado"));
    lblImagemAoLado->setObjectName(QStringLiteral("lblImagemAoLado"));
    imgCodigo = new QLabel;
    imgCodigo->setObjectName(QStringLiteral("imgCodigo"));
    lblAguardeImagem = new QLabel(QStringLiteral("Aguarde a imagem ser carregada..."));
    lblAguardeImagem->setObjectName(QStringLiteral("lblAguardeImagem"));
    edtCodigo = new QLineEdit;
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setProperty("orvexTakesEnter", true);
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto *codigo = new QVBoxLayout(pnlCodigo);
    codigo->addWidget(lblDigite);
    codigo->addWidget(lblImagemAoLado);
    codigo->addWidget(imgCodigo);
    codigo->addWidget(lblAguardeImagem);
    codigo->addWidget(edtCodigo);
    codigo->addWidget(btnOK);
    codigo->addStretch();

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(WebBrowser, 1);
    corpo->addWidget(pnlCodigo);
    // The widgets above were created without a parent; they get one, and with it an owner, when
    // their layouts are installed here and on pnlCodigo.
    auto *layout = new QVBoxLayout(clientArea());
    layout->addWidget(lblProcessando);
    layout->addLayout(corpo, 1);

    // textEdited fires for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the restore: typing "b" inside "AC" gives "AbC"
    // with the cursor at 2, and it stays at 2 instead of jumping to 3.
    connect(edtCodigo, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            const int cursor = edtCodigo->cursorPosition();
            edtCodigo->setText(maiusculo);
            edtCodigo->setCursorPosition(cursor);
        }
    });
    // Enter counts as OK only once Imagem has enabled the button, that is, when there is a picture
    // to answer.
    connect(edtCodigo, &QLineEdit::returnPressed, this, [this] {
        if (btnOK->isEnabled())
            btnOK->click();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { encerra(Accepted); }); });
    connect(m_pagina, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { guarded([&] { WebBrowserLoadingChanged(info); }); });
}

TF_Sintegra::~TF_Sintegra()
{
    // The page goes before its profile.
    WebBrowser->setPage(nullptr);
    // Left to QObject, children are deleted in the order they were added, which would destroy
    // m_perfil while the page still uses it.
    delete m_pagina;
}

void TF_Sintegra::FormShow()
{
    edtCodigo->clear();
}

bool TF_Sintegra::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        encerra(Rejected);
        return true;
    }
    return TCF_Global_Form7::FormKeyPress(event);
}

// Each early return gives a default result, the "no result" case. The state is trimmed and
// upper-cased first, so " rj " matches the "RJ" test in leResultado.
sales::ResultadoConsultaIE TF_Sintegra::ConsultarIE(const QString &pEstado, const QString &pInscricaoEstadual)
{
    m_carregandoPagina = m_paginaSubmetida = m_confirmaAutomatico = m_retornoRJ = false;
    m_estado = pEstado.trimmed().toUpper();
    m_inscricao = pInscricaoEstadual;
    m_automacao = sales::automacaoSintegra(m_estado);
    vResultadoPesquisa.clear();
    vSituacaoPesquisa = false;
    vHTMLStream.clear();

    const bool comCodigo = sales::estadoComCodigoImagem(m_estado);
    pnlCodigo->setVisible(comCodigo);
    imgCodigo->clear();
    lblAguardeImagem->show();
    edtCodigo->setEnabled(false);
    btnOK->setEnabled(false);
    // Without a code there is nothing for the agent to confirm, so the finished load itself
    // accepts the first phase.
    if (!comCodigo)
        m_confirmaAutomatico = true;

    if (!Carrega())
        return {};
    if (showModal(this) != Accepted)
        return {};
    if (!ProcessaConsulta())
        return {};
    // OK is still enabled from the first phase; hiding its panel keeps it from accepting the
    // second one before the result has been read.
    pnlCodigo->hide();
    if (showModal(this) != Accepted)
        return {};
    return {vSituacaoPesquisa ? 0 : 1, vResultadoPesquisa, vHTMLStream};
}

bool TF_Sintegra::Carrega()
{
    m_carregandoPagina = true;
    const std::optional<QString> site = sales::siteSintegra(m_estado);
    if (!site) // nothing to load: the agent can only close the window
        return true;
    // An empty address, unlike an absent one, stops the check before the window is shown: false
    // makes ConsultarIE return at once.
    if (site->isEmpty()) {
        Dialogs::information(QStringLiteral("Site não cadastrado para o Estado ") + m_estado);
        return false;
    }
    // PaginaSintegra applies the same test to each navigation; testing here first gives the agent
    // a message instead of a page that does not open.
    if (!sales::enderecoSintegraValido(*site)) {
        Dialogs::information(QStringLiteral("Endereço do site Sintegra inválido para o Estado ") + m_estado);
        return false;
    }
    WebBrowser->load(QUrl(*site));
    return true;
}

bool TF_Sintegra::ProcessaConsulta()
{
    // DF, RS or a state outside the table: nothing is sent, so no result
    // page can come.
    if (!m_automacao || m_automacao->passos.isEmpty())
        return false;
    // Set before the script runs, so that the next finished load is taken for the result page.
    m_paginaSubmetida = true;
    QPointer<TF_Sintegra> self(this);
    m_pagina->runJavaScript(
        sales::scriptProcessaConsulta(*m_automacao, m_inscricao, edtCodigo->text()), Mundo,
        [self](const QVariant &resposta) {
            // With this answer the form was not sent and no load will follow, so the second phase
            // must be ended here or it would wait for the agent to close it. The answer may come
            // after the window is gone, hence the QPointer.
            if (self && resposta.toString().startsWith(QLatin1String("ausente:"))) {
                self->m_paginaSubmetida = false;
                self->encerra(Rejected);
            }
        });
    return true;
}

// Asks the page for the code picture and, when it arrives, opens the code panel for typing. The
// first phase stays open until the agent presses OK.
void TF_Sintegra::Imagem()
{
    QPointer<TF_Sintegra> self(this);
    m_pagina->runJavaScript(sales::scriptImagem(sales::indiceImagemSintegra(m_estado)), Mundo,
                            [self](const QVariant &resposta) {
                                if (!self)
                                    return;
                                guarded([&] {
                                    const QImage imagem = imagemDeEndereco(resposta.toString());
                                    if (imagem.isNull()) {
                                        self->encerra(Rejected);
                                        return;
                                    }
                                    self->imgCodigo->setPixmap(QPixmap::fromImage(imagem));
                                    self->lblAguardeImagem->hide();
                                    self->edtCodigo->setEnabled(true);
                                    self->btnOK->setEnabled(true);
                                    self->edtCodigo->setFocus();
                                    // Emitted last, so that a listener finds the picture shown and
                                    // the controls ready.
                                    Q_EMIT self->codigoSolicitado();
                                });
                            });
}

// Moves the check on by one step per finished load. The order of the tests matters: RJ's follow-up
// comes before the failure test because its result is already stored, so even a failed load there
// ends with Accepted.
void TF_Sintegra::WebBrowserLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const auto status = info.status();
    if (status == QWebEngineLoadingInfo::LoadStartedStatus || status == QWebEngineLoadingInfo::LoadStoppedStatus)
        return;
    if (m_retornoRJ) { // the result was read before the follow-up was sent
        m_retornoRJ = false;
        encerra(Accepted);
        return;
    }
    if (status == QWebEngineLoadingInfo::LoadFailedStatus) {
        m_carregandoPagina = m_paginaSubmetida = m_confirmaAutomatico = false;
        encerra(Rejected);
        return;
    }
    if (m_paginaSubmetida) {
        m_paginaSubmetida = false;
        leResultado();
        return;
    }
    // There is no return here: encerra only ends the modal loop, and m_carregandoPagina must still
    // be cleared below. For a state without a code both flags are set, so the load accepts the
    // phase, then clears the second flag and does nothing more.
    if (m_confirmaAutomatico) {
        m_confirmaAutomatico = false;
        encerra(Accepted);
    }
    if (m_carregandoPagina) {
        // Cleared at the first success, so a later load of the same page does not read the picture
        // again.
        m_carregandoPagina = false;
        if (sales::estadoComCodigoImagem(m_estado)) {
            // A state that asks for a code but whose page sends nothing
            // (RS) has no picture to read either: the check ends as the
            // first phase would.
            if (!m_automacao || m_automacao->passos.isEmpty())
                encerra(Accepted);
            else
                Imagem();
        }
    }
}

void TF_Sintegra::leResultado()
{
    QPointer<TF_Sintegra> self(this);
    m_pagina->runJavaScript(sales::scriptLeituraResultado(), Mundo, [self](const QVariant &resposta) {
        if (!self)
            return;
        guarded([&] {
            const QVariantMap pagina = resposta.toMap();
            // An answer that is not a map converts to an empty one, so a script that returned
            // nothing usable also ends up here.
            if (pagina.isEmpty()) {
                self->encerra(Rejected);
                return;
            }
            const sales::LeituraSintegra leitura =
                sales::ValidaResultado(self->m_estado, pagina.value(QStringLiteral("fontes")).toStringList());
            self->vResultadoPesquisa = leitura.resultadoPesquisa;
            self->vSituacaoPesquisa = leitura.situacaoPesquisa;
            // The cut counts UTF-16 units, before trimming and encoding, so the stored bytes can
            // exceed the limit: "é" counts as one there but takes two bytes in UTF-8.
            self->vHTMLStream = pagina.value(QStringLiteral("html"))
                                    .toString()
                                    .left(sales::TamanhoMaximoPaginaSintegra)
                                    .trimmed()
                                    .toUtf8();
            if (self->m_estado != QLatin1String("RJ")) {
                self->encerra(Accepted);
                return;
            }
            // RJ: the site expects the result form sent back; the window
            // closes once that page has loaded, so the request is not cut
            // off when the browser is released.
            self->m_retornoRJ = true;
            self->m_pagina->runJavaScript(sales::scriptRetornoRJ(), Mundo, [self](const QVariant &r) {
                // Unlike in ProcessaConsulta, a missing element still ends with Accepted, since
                // the result has been read. The flag is tested again because a finished load may
                // already have closed the phase.
                if (self && self->m_retornoRJ && r.toString().startsWith(QLatin1String("ausente:"))) {
                    self->m_retornoRJ = false;
                    self->encerra(Accepted);
                }
            });
        });
    });
}

// Ends the current modal phase with the given result. Script answers and load events can arrive
// after the agent has closed the window; the visibility test drops them.
void TF_Sintegra::encerra(int resultado)
{
    if (isVisible())
        done(resultado);
}

sales::FabricaConsultaIE fabricaConsultaSintegra(QWidget *parent)
{
    // The factory may outlive the parent. If the parent is gone by then, the pointer is null and
    // the window is created without one. The returned unique_ptr owns the window, and destroying
    // it also removes it from its parent.
    QPointer<QWidget> pai(parent);
    return [pai]() -> std::unique_ptr<sales::ConsultaIE> { return std::make_unique<TF_Sintegra>(pai.data()); };
}

} // namespace orvex::customer

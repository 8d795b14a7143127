/*
 * Serves, on a loopback port, pages built from the same automation steps that the sales code
 * defines for a UF, so the forms, fields and buttons named there exist where the steps look for
 * them. An httplib server in its own thread passes each GET or POST to atende(), which chooses by
 * path: /UF gives the query page, /UF/imagem.png the picture, and /UF/resultado and /UF/retorno
 * record the submitted fields before they reply. Tests change the behaviour and read the records
 * while the server runs, so that state is shared under one mutex.
 */
#include "SintegraStandIn.h"

#include "sales/taxregistry/AutomacaoSintegra.h"
#include "sales/taxregistry/ValidacaoSintegra.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace orvex::test {

using sales::PassoSintegra;

namespace {

// Double quotes are escaped as well, so the result fits inside an attribute value.
QString escapa(const QString &texto)
{
    return texto.toHtmlEscaped();
}

// One form of a generated page: its name (empty for a form only counted by
// position) and its elements in order.
struct FormGerado {
    QString nome;
    QStringList campos;  // text inputs
    QStringList botoes;  // buttons that send the whole page
    QStringList clicadosAntes; // inputs that record whether they were clicked while empty
    bool enviadoPorSubmit = false;
};

// enviar() gathers the named elements of all forms, buttons excepted, and opens /UF/resultado with
// them as a query string, so fields spread over several forms arrive in one GET. clicado() sets an
// input's hidden companion to 1 if the input is empty when clicked; a click after filling leaves
// the value as it was.
const char *const ScriptEnvio = R"JS(
function enviar(uf) {
  var p = new URLSearchParams();
  for (var i = 0; i < document.forms.length; ++i) {
    var els = document.forms[i].elements;
    for (var j = 0; j < els.length; ++j)
      if (els[j].name && els[j].type !== "button") p.append(els[j].name, els[j].value);
  }
  location.href = "/" + uf + "/resultado?" + p.toString();
}
function clicado(e) {
  if (e.value === "") e.form.elements.namedItem(e.name + "_clicadoVazio").value = "1";
}
)JS";

// Sorts the elements of the steps into forms first, then writes the images and the forms. With
// semElementoIE the input for InscricaoEstadual is left out, though its form remains.
QString paginaConsulta(const sales::AutomacaoUF &a, bool semElementoIE)
{
    QList<FormGerado> porIndice;
    QList<FormGerado> nomeados;
    // Finds or creates the form a step refers to, by position if indice is 0 or more, otherwise by
    // name. The reference is good only until the next call, which may append to the list and move
    // its items.
    const auto formDe = [&](const sales::FormSintegra &f) -> FormGerado & {
        if (f.indice >= 0) {
            // Fills the gap up to the wanted position: indice 2 on an empty list creates forms 0,
            // 1 and 2.
            while (porIndice.size() <= f.indice)
                porIndice.append(FormGerado{});
            return porIndice[f.indice];
        }
        for (FormGerado &g : nomeados)
            if (g.nome == f.nome)
                return g;
        nomeados.append(FormGerado{f.nome, {}, {}, {}, false});
        return nomeados.last();
    };
    for (const PassoSintegra &p : a.passos) {
        FormGerado &f = formDe(p.elemento.form);
        switch (p.acao) {
        case PassoSintegra::Acao::Preencher:
            if (semElementoIE && p.valor == PassoSintegra::Valor::InscricaoEstadual)
                break;
            // A field filled by two steps gets one input, so a lookup by name finds a single
            // element.
            if (!f.campos.contains(p.elemento.nome))
                f.campos.append(p.elemento.nome);
            break;
        case PassoSintegra::Acao::Clicar: {
            // A clicked element that is also filled is an input (GO).
            const bool preenchido = std::any_of(a.passos.begin(), a.passos.end(), [&](const PassoSintegra &q) {
                return q.acao == PassoSintegra::Acao::Preencher && q.elemento == p.elemento;
            });
            // An element that is also filled gets its input from the Preencher step, so here it is
            // only marked for click recording and no button is drawn.
            if (preenchido)
                f.clicadosAntes.append(p.elemento.nome);
            else
                f.botoes.append(p.elemento.nome);
            break;
        }
        case PassoSintegra::Acao::Submeter:
            f.enviadoPorSubmit = true;
            break;
        }
    }

    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sintegra %1</title>"
                                  "<script>%2</script></head><body><h1>Consulta Sintegra %1</h1>\n")
                       .arg(a.uf, QString::fromUtf8(ScriptEnvio));
    // Puts the picture at the position that indiceImagemSintegra() gives: for 2, two pixel images
    // precede it and it is the third on the page. A negative index draws no image.
    const int indiceImagem = sales::indiceImagemSintegra(a.uf);
    for (int i = 0; i < indiceImagem; ++i)
        html += QStringLiteral("<img src=\"/px.png\" alt=\"\">");
    if (indiceImagem >= 0)
        html += QStringLiteral("<img src=\"/%1/imagem.png\" alt=\"código\">\n").arg(a.uf);

    // Indexed forms come first, because a named form ahead of them would shift their positions in
    // document.forms.
    QList<FormGerado> forms = porIndice;
    forms.append(nomeados);
    for (const FormGerado &f : forms) {
        html += QStringLiteral("<form%1 action=\"/%2/resultado\" method=\"post\">")
                    .arg(f.nome.isEmpty() ? QString() : QStringLiteral(" name=\"%1\"").arg(escapa(f.nome)), a.uf);
        // A form that only fills a gap, or whose sole field was left out, still gets one input.
        if (f.campos.isEmpty() && f.botoes.isEmpty())
            html += QStringLiteral("<input type=\"text\" name=\"outro\">");
        for (const QString &c : f.campos) {
            const bool clicadoAntes = f.clicadosAntes.contains(c);
            html += QStringLiteral("<input type=\"text\" name=\"%1\"%2>")
                        .arg(escapa(c), clicadoAntes ? QStringLiteral(" onclick=\"clicado(this)\"") : QString());
            // Must sit in the same form as its input, because clicado() looks it up through
            // e.form.
            if (clicadoAntes)
                html += QStringLiteral("<input type=\"hidden\" name=\"%1_clicadoVazio\" value=\"0\">").arg(escapa(c));
        }
        for (const QString &b : f.botoes)
            html += QStringLiteral("<input type=\"button\" name=\"%1\" value=\"Consultar\" onclick=\"enviar('%2')\">")
                        .arg(escapa(b), a.uf);
        html += QStringLiteral("</form>\n");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

// The label's own font element is followed by the filler ones and then by the status, so the
// status is found by counting from the label. An offset of 3 gives two "-" and the status third;
// an offset of 1 gives no filler.
QString paginaResultado(const QString &uf, const QString &situacao)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n"
                                  "<font>Consulta Pública ao Cadastro</font>\n"
                                  "<font>Situação Cadastral Vigente:</font>");
    for (int i = 1; i < sales::deslocamentoSituacaoSintegra(uf); ++i)
        html += QStringLiteral("<font>-</font>");
    html += QStringLiteral("<font>%1</font>\n").arg(escapa(situacao));
    if (uf == QLatin1String("RJ"))
        html += QStringLiteral("<form name=\"f_result\" action=\"/RJ/retorno\" method=\"post\">"
                               "<input type=\"hidden\" name=\"ac\" value=\"\"></form>\n");
    html += QStringLiteral("</body></html>\n");
    return html;
}

QByteArray png(const QImage &imagem)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has no file name to take a format from, so save() is told "PNG".
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

} // namespace

struct SintegraStandIn::Estado {
    mutable std::mutex mutex;
    QString situacao = QStringLiteral("HABILITADO");
    Falha falha = Falha::Nenhuma;
    bool semElementoIE = false;
    QMap<QString, QMap<QString, QString>> recebidos;
    QByteArray imagem;
    QByteArray pixel;
    httplib::Server server;
    std::thread thread;
    int port = 0;

    void pagina(httplib::Response &res, const QString &html)
    {
        res.set_content(html.toUtf8().toStdString(), "text/html; charset=utf-8");
    }

    // Runs on httplib's threads. Holding the lock for the whole request means a setter called
    // meanwhile takes effect on the next one, never halfway through a page.
    void atende(const httplib::Request &req, httplib::Response &res)
    {
        const QString caminho = QString::fromStdString(req.path);
        const QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        std::lock_guard lock(mutex);
        if (caminho == QLatin1String("/px.png")) {
            res.set_content(pixel.toStdString(), "image/png");
            return;
        }
        if (partes.isEmpty()) {
            res.status = 404;
            return;
        }
        // The first path segment must be a UF that has an automation; others get 404.
        const std::optional<sales::AutomacaoUF> a = sales::automacaoSintegra(partes.first());
        if (!a) {
            res.status = 404;
            return;
        }
        if (partes.size() == 1) {
            // Only the query page fails here; the picture and the result are still served.
            if (falha == Falha::Consulta) {
                res.status = 500;
                return;
            }
            pagina(res, paginaConsulta(*a, semElementoIE));
            return;
        }
        const QString acao = partes.at(1);
        if (acao == QLatin1String("imagem.png")) {
            res.set_content(imagem.toStdString(), "image/png");
            return;
        }
        if (acao != QLatin1String("resultado") && acao != QLatin1String("retorno")) {
            res.status = 404;
            return;
        }
        QMap<QString, QString> campos;
        // A name sent twice keeps the last value httplib lists, since insert() replaces.
        for (const auto &[nome, valor] : req.params)
            campos.insert(QString::fromStdString(nome), QString::fromStdString(valor));
        if (campos.isEmpty() && !req.body.empty()) { // a form sent by POST
            QString corpo = QString::fromStdString(req.body);
            // QUrlQuery does not read "+" as a space, so this is done before decoding; a real plus
            // arrives as %2B and survives. "a=1+2%2B3" gives "1 2+3".
            corpo.replace(QLatin1Char('+'), QLatin1Char(' '));
            for (const auto &[nome, valor] : QUrlQuery(corpo).queryItems(QUrl::FullyDecoded))
                campos.insert(nome, valor);
        }
        // The key is the whole path, such as /RJ/resultado, and a later submission replaces the
        // earlier one. Recording comes before the Falha::Resultado check, so a test can see what
        // was sent even when the answer is 500.
        recebidos.insert(caminho, campos);
        if (acao == QLatin1String("retorno")) {
            pagina(res, QStringLiteral("<html><body><p>Retorno</p></body></html>"));
            return;
        }
        if (falha == Falha::Resultado) {
            res.status = 500;
            return;
        }
        pagina(res, paginaResultado(a->uf, situacao));
    }
};

SintegraStandIn::SintegraStandIn()
    : d(std::make_unique<Estado>())
{
    // Both pictures must be ready before the thread starts, since atende() serves them.
    QImage imagem(90, 30, QImage::Format_RGB32);
    imagem.fill(QColor(40, 90, 160));
    d->imagem = png(imagem);
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    d->pixel = png(pixel);

    const auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->atende(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    // Binding happens here and not in the thread, so endereco() has the real port once the
    // constructor returns.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
}

SintegraStandIn::~SintegraStandIn()
{
    // stop() makes listen_after_bind() return, which lets the join finish. The join must come
    // before Estado is destroyed, as the thread uses its server.
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString SintegraStandIn::endereco(const QString &uf) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(d->port).arg(uf);
}

void SintegraStandIn::setSituacao(const QString &situacao)
{
    std::lock_guard lock(d->mutex);
    d->situacao = situacao;
}

void SintegraStandIn::setFalha(Falha falha)
{
    std::lock_guard lock(d->mutex);
    d->falha = falha;
}

void SintegraStandIn::setSemElementoIE(bool sem)
{
    std::lock_guard lock(d->mutex);
    d->semElementoIE = sem;
}

// Returns a copy made under the lock, so the caller can go through it while requests keep
// arriving.
QMap<QString, QMap<QString, QString>> SintegraStandIn::recebidos() const
{
    std::lock_guard lock(d->mutex);
    return d->recebidos;
}

// Needs no lock: the bytes do not change after the constructor.
QByteArray SintegraStandIn::imagemPng() const
{
    return d->imagem;
}

} // namespace orvex::test

#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvex::sales {

// How the module drives each state's Sintegra inquiry page: which element
// receives the registration (IE), which one the picture code, and how the
// form is sent. The table is data; one fixed script walks it in the page,
// and the stand-in pages of the tests are generated from the same table.

// A form of the document: document.forms[indice] when `indice` >= 0,
// else the form named `nome`.
struct FormSintegra {
    QString nome;
    int indice = -1;
    bool operator==(const FormSintegra &) const = default;
};

// One element of a form, by its name.
struct ElementoSintegra {
    FormSintegra form;
    QString nome;
    bool operator==(const ElementoSintegra &) const = default;
};

// One step of the page automation, run in order.
struct PassoSintegra {
    enum class Acao {
        Preencher, // writes `valor` into the element
        Clicar,    // presses the element
        Submeter   // sends the form (HTMLFormElement.submit)
    };
    // What a Preencher step writes.
    enum class Valor { Fixo, InscricaoEstadual, CodigoImagem };

    Acao acao = Acao::Preencher;
    ElementoSintegra elemento; // for Submeter only elemento.form counts
    Valor valor = Valor::Fixo;
    QString fixo;              // the text of a Valor::Fixo step
    bool operator==(const PassoSintegra &) const = default;
};

struct AutomacaoUF {
    QString uf;
    QList<PassoSintegra> passos; // empty: the page is only loaded (DF, RS)
};

// The automation of the state `uf` (two letters, any case); nullopt for a
// state outside the table.
std::optional<AutomacaoUF> automacaoSintegra(const QString &uf);
// Every state of the table, in its order.
const QList<AutomacaoUF> &tabelaAutomacaoSintegra();

// Whether the state's page asks for a picture code ("SP/PR/RJ/RS/RO").
bool estadoComCodigoImagem(const QString &uf);
// The picture's position among the document's images (from 0): 3 for SP,
// 2 for RJ and PR, 6 for RO; -1 for every other state.
int indiceImagemSintegra(const QString &uf);

// The largest picture taken from the page, in bytes of its data address
// and in pixels per side; a bigger one is refused.
constexpr qsizetype TamanhoMaximoImagemSintegra = 512 * 1024;
constexpr int LadoMaximoImagemSintegra = 1000;
// The largest result page kept, in characters of the body's HTML.
constexpr qsizetype TamanhoMaximoPaginaSintegra = 2 * 1024 * 1024;

// The steps of `automacao` with the values filled in, as the JSON array
// the page script receives: [{"acao": "preencher"|"clicar"|"submeter",
// "form": <index number or name text>, "elemento": name, "valor": text}].
QJsonArray passosJson(const AutomacaoUF &automacao, const QString &inscricaoEstadual,
                      const QString &codigoImagem);

// ProcessaConsulta's page script. It first finds every element the steps
// name and, when one is missing, touches nothing and evaluates to the text
// "ausente:" followed by what is missing; otherwise it runs the steps and
// evaluates to "ok". Values reach it only as JavaScript string literals:
// the steps are its one argument, JSON-encoded with "<", ">", "&" and the
// line separators U+2028/U+2029 as \u escapes too, so no value can end a
// literal or the surrounding script.
QString scriptProcessaConsulta(const AutomacaoUF &automacao, const QString &inscricaoEstadual,
                               const QString &codigoImagem);

// What the window reads from a loaded result page: the text of every FONT
// element in document order, and the body's inner HTML (at most
// TamanhoMaximoPaginaSintegra characters). Evaluates to
// {"fontes": [text...], "html": text}.
QString scriptLeituraResultado();

// The picture at `indice` among the document's images, drawn into a canvas
// of the same page session and returned as a PNG data address ("data:...");
// an empty text when there is no such picture, it is not loaded yet, it is
// larger than the limits or the browser refuses to read it.
QString scriptImagem(int indice);

// The follow-up of RJ: f_result.ac := "retorno" and f_result sent.
// Evaluates to "ok", or "ausente:f_result" when the page has no such form.
QString scriptRetornoRJ();

// The state's inquiry address as ORVEX_MAT.ESTADO holds it: nullopt when
// the state has no row, an empty text when SITE_SINTEGRA is empty.
std::optional<QString> siteSintegra(const QString &uf);

// Whether `endereco` may be opened in the browser: an http or https
// address with a host.
bool enderecoSintegraValido(const QString &endereco);

} // namespace orvex::sales

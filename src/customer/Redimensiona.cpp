/*
 * Recomputes the inner client-area layout before the window's own, passing over a missing one, and
 * only then resizes.
 */
#include "Redimensiona.h"

#include "framework/TCF_Global_Form7.h"

#include <QLayout>

namespace orvex::customer {

void redimensiona(TCF_Global_Form7 *janela, QSize tamanho)
{
    for (QLayout *l : {janela->clientArea()->layout(), janela->layout()}) {
        if (l) {
            l->invalidate();
            l->activate();
        }
    }
    janela->resize(tamanho);
}

} // namespace orvex::customer

#pragma once

#include <QSize>

namespace orvex {
class TCF_Global_Form7;
}

namespace orvex::customer {

// Gives a window of the family the size asked, bounded only by what it
// shows now: sections just hidden no longer hold it up (the layouts keep
// the old minimum until they are worked out again).
void redimensiona(TCF_Global_Form7 *janela, QSize tamanho);

} // namespace orvex::customer

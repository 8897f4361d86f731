/*
 * Installs a notifier that pokes "CheckUma" with the horse code to every listed instance.
 */
#include "check_uma_send.h"

#include "check_uma.h"
#include "ipc.h"
#include "ipc_items.h"

void installCheckUmaSender()
{
    setCheckUmaNotifier([](const std::string& umacode) {
        ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kCheckUma, umacode.data(), umacode.size());
    });
}

/*
 * Routes notices from the calling thread to an installed handler, or to the trace without one, and
 * lets a waiting thread run the installed server. One mutex guards both functions, and each is
 * copied under it and called after its release.
 */
#include "platform/UserNotice.h"

#include <mutex>

#include "platform/Trace.h"

namespace platform {

namespace {

std::mutex& HandlerMutex()
{
    // A function-local static is built on first use, so notices work even during static
    // initialisation elsewhere.
    static std::mutex mutex;
    return mutex;
}

NoticeHandler& Handler()
{
    static NoticeHandler handler;
    return handler;
}

NoticeServer& Server()
{
    static NoticeServer server;
    return server;
}

}  // namespace

void SetNoticeHandler(NoticeHandler handler)
{
    std::lock_guard lock(HandlerMutex());
    Handler() = std::move(handler);
}

void ShowNotice(const std::string& text, const std::string& caption, NoticeIcon icon)
{
    NoticeHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    // The box blocks until answered, so it is shown outside the lock.
    if (handler)
        handler(text, caption, icon);
    else
        Trace("%s: %s\n", caption.c_str(), text.c_str());
}

void SetNoticeServer(NoticeServer server)
{
    std::lock_guard lock(HandlerMutex());
    Server() = std::move(server);
}

bool ServeNotices()
{
    NoticeServer server;
    {
        std::lock_guard lock(HandlerMutex());
        server = Server();
    }
    // An empty server gives false without being called.
    return server && server();
}

}  // namespace platform

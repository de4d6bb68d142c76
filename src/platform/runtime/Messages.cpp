#include "platform/runtime/Messages.h"

#include "platform/runtime/Translator.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvo {

namespace {

std::atomic<MessageHandler *> g_handler{nullptr};

std::mutex g_exitHookLock;
std::function<void(int)> g_exitHook;

void defaultExit(int code)
{
    std::fflush(nullptr);
    std::exit(code);
}

// Without a handler (a process without a window, or a test that did not script its messages)
// the message must still leave a trace.
void writeToStderr(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
}

// A message or a stop kept while this thread holds its messages.
struct KeptMessage {
    bool stop = false;
    MessageRequest request;
};

// Per thread: a transaction belongs to one thread's connection, and only that thread must wait.
struct MessageHold {
    int depth = 0;
    std::vector<KeptMessage> kept;
};
thread_local MessageHold t_hold;

// Shows what this thread kept, including what the shown messages themselves add while showing.
void showKept()
{
    while (!t_hold.kept.empty()) {
        std::vector<KeptMessage> kept;
        kept.swap(t_hold.kept);
        for (const KeptMessage &k : kept) {
            if (k.stop)
                Messages::stop(k.request.text);
            else
                Messages::show(k.request);
        }
    }
}

} // namespace

QString messageTextToDisplay(const QString &text)
{
    QString display = text;
    display.replace(u'|', u'\n');
    return display;
}

int defaultButtonOf(const MessageRequest &request)
{
    const int buttons = request.buttons != 0 ? request.buttons : Button::Ok;
    if (request.defaultButton != 0 && (buttons & request.defaultButton) == request.defaultButton &&
        (request.defaultButton & (request.defaultButton - 1)) == 0)
        return request.defaultButton;
    return buttons & -buttons;
}

int Messages::show(const QString &text, const QString &title, MessageIcon icon, int buttons,
                   int defaultButton)
{
    return show(MessageRequest{text, title, icon, buttons, defaultButton});
}

int declineButtonOf(const MessageRequest &request)
{
    for (const int button : {Button::Cancel, Button::No, Button::Abort})
        if (request.buttons & button)
            return button;
    return defaultButtonOf(request);
}

int Messages::show(const MessageRequest &asked)
{
    // Kept as asked: showing it later passes here again, and translates it then.
    if (t_hold.depth > 0) {
        MessageRequest notice = asked;
        notice.buttons = Button::Ok;
        notice.defaultButton = 0;
        t_hold.kept.push_back({false, notice});
        return declineButtonOf(asked);
    }
    // Every message passes the translator once, here, so that no caller can forget it; a text
    // made from parts is translated by its caller before the parts go in.
    const Translator &translator = Translator::instance();
    MessageRequest request = asked;
    request.text = translator.translate(asked.text);
    request.title = translator.translate(asked.title);
    if (MessageHandler *handler = g_handler.load())
        return handler->show(request);
    const int answer = defaultButtonOf(request);
    writeToStderr(QStringLiteral("Message \"%1\": %2 (answered %3)")
                      .arg(request.title, messageTextToDisplay(request.text))
                      .arg(answer));
    return answer;
}

void Messages::stop(const QString &text)
{
    if (t_hold.depth > 0) {
        t_hold.kept.push_back({true, MessageRequest{text, QString()}});
        return;
    }
    MessageHandler *handler = g_handler.load();
    if (!handler) {
        writeToStderr(QStringLiteral("Stop: %1 (carried on)").arg(messageTextToDisplay(text)));
        return;
    }
    if (!handler->stop(text))
        exitProgram(1);
}

void Messages::beep(MessageIcon kind)
{
    if (MessageHandler *handler = g_handler.load())
        handler->beep(kind);
}

void Messages::setHandler(MessageHandler *handler)
{
    g_handler.store(handler);
}

MessageHandler *Messages::handler()
{
    return g_handler.load();
}

void Messages::hold()
{
    ++t_hold.depth;
}

void Messages::release()
{
    if (t_hold.depth <= 0)
        return;
    if (--t_hold.depth == 0)
        showKept();
}

int Messages::kept()
{
    return int(t_hold.kept.size());
}

void Messages::forgetKeptAfter(int count)
{
    if (count >= 0 && count < int(t_hold.kept.size()))
        t_hold.kept.erase(t_hold.kept.begin() + count, t_hold.kept.end());
}

void Messages::setExitHook(std::function<void(int)> hook)
{
    std::lock_guard guard(g_exitHookLock);
    g_exitHook = std::move(hook);
}

void Messages::exitProgram(int code)
{
    // The reason for ending, and whatever was kept before it, must be seen first.
    if (t_hold.depth > 0) {
        const int depth = std::exchange(t_hold.depth, 0);
        showKept();
        t_hold.depth = depth;
    }
    std::function<void(int)> hook;
    {
        std::lock_guard guard(g_exitHookLock);
        hook = g_exitHook;
    }
    if (hook)
        hook(code);
    else
        defaultExit(code);
}

} // namespace tarvo

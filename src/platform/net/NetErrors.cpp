/*
 * Turns the network classes' error numbers into text and composes a failure's full message.
 * NetErrors::text looks the number up in a fixed table of zero and negative codes, and falls back
 * to a generic socket-error text. NetFailure::text joins the message, the number with its meaning,
 * and the reason into sentences.
 */
#include "platform/net/NetErrors.h"

#include <QHash>

namespace tarvo::net {

QString NetErrors::text(int code)
{
    // Built once, on the first call. Its keys are 0, -1 to -61 and -70, so any other number, such
    // as -62 or a positive one, falls through to the socket-error text.
    static const QHash<int, const char *> texts = {
        {0, "General Object level error"},
        {-1, "Unknown Error (was previously NetTalk DLL not actively initiated)"},
        {-2, "NetTalk DLL already active. Certain options can't be set once the DLL is loaded."},
        {-3, "Too many NetTalk instances on one machine"},
        {-4, "Invalid structure size"},
        {-5, "Main start sequence faile"},
        {-6, "CallBack window timeout"},
        {-7, "Accepted data too short"},
        {-8, "Data is out of topic"},
        {-9, "Unknown packet type received"},
        {-10, "Not all data sent"},
        {-11, "Not all data received"},
        {-12, "You are trying to send data to someone who is not in the receivers (servers) list."},
        {-13, "No request"},
        {-14, "Request not found"},
        {-15, "No servers"},
        {-16, "Server not found"},
        {-17, "Service not supported"},
        {-18, "Bad response address"},
        {-19, "New thread failed"},
        {-20, "Address not found"},
        {-21, "Incorrect DLL version"},
        {-22, "Bad parameters passed to function"},
        {-23, "Too many listening sockets. The maximum has been reached"},
        {-24, "Socket dead. Could not find socket in listening queue"},
        {-25, "An incompatible packet version was received"},
        {-26, "This machine has no IP address"},
        {-27, "The service is marked as inactive, because a previous error occurred"},
        {-28, "The simple connection was not closed properly"},
        {-29, "Too many sending sockets. The maximum has been reached"},
        {-30, "An error occurred while trying to access a memory queue (read or write error). The queue "
              "could be full or there is not enough memory"},
        {-31, "An error occurred while trying to load the NetTalk DLL. The DLL could not be loaded."},
        {-32, "Unable to allocate the requested memory"},
        {-33, "Host or Socket not specified. Please set the <object>.packet.ToIp and "
              "<object>.packet.OnSocket before sending data."},
        {-34, "Could not find connected client in Simple Connect Client or Server"},
        {-35, "An error occurred while trying to access a file"},
        {-36, "The connection is not open"},
        {-37, "The NetTalk object requires more properties to contain valid values"},
        {-38, "This functionality is no longer supported"},
        {-39, "Could not open a connection to the specified host machine"},
        {-40, "Could not send NetSimple Data"},
        {-41, "a General FTP error occurred"},
        {-42, "Invalid String Size"},
        {-43, "No Phone Book Entry. You need a Phone Book Entry before you can dial."},
        {-44, "The Ras Object is not in the DLL queue."},
        {-45, "The Ras Object is busy opening another RAS connection."},
        {-46, "Could Not Load the Dial-Up Networking Windows Procedures. DUN will be disabled."},
        {-47, "Could not load the WinSock DLL. NetTalk needs this to be able to work."},
        {-48, "Call Back Window Already Closed"},
        {-49, "Could not create new thread to start NetTalk DLL Callback Window"},
        {-50, "Could not load some run-time procedures"},
        {-51, "Received a corrupt packet"},
        {-52, "No Posting allowing"},
        {-53, "Open Timeout or Failure error"},
        {-54, "Ping unsuccessful"},
        {-55, "Connection already open"},
        {-56, "NetTalk DLL not actively initiated"},
        {-57, "Connection was closed because it was idle (inactive)"},
        {-58, "Already busy with a command"},
        {-59, "No Data was received"},
        {-60, "Object's Init method not called before the Object was used"},
        {-61, "SSL (Secure Connection) Failed"},
        {-70, "Another object of this program already runs the service"},
    };
    // The entries are stored as char pointers and converted from Latin-1 on each call.
    if (const auto it = texts.constFind(code); it != texts.constEnd())
        return QString::fromLatin1(it.value());
    // Numbers of the socket layer are passed up as they are.
    return QStringLiteral("Socket error %1").arg(code) + QStringLiteral(" [listed by NetErrorStr]");
}

QString NetFailure::text() const
{
    // The message comes first, followed by a full stop.
    QString out = message + u'.';
    // Code 0 adds no number sentence, although the table has a text for 0. E.g. message "Sending",
    // code -15 and reason "timed out" give "Sending. The error number was -15 which means No
    // servers. timed out."
    if (code != 0)
        out += QStringLiteral(" The error number was ") + QString::number(code) +
               QStringLiteral(" which means ") + NetErrors::text(code) + u'.';
    // A full stop is appended only when the reason lacks one, and an empty reason adds nothing.
    if (!reason.isEmpty())
        out += u' ' + reason + (reason.endsWith(u'.') ? QString() : QStringLiteral("."));
    return out;
}

} // namespace tarvo::net

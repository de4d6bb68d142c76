#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the mail tests (aiosmtpd).

Prints "PORT <n>" once it listens, then serves until its standard input closes. Each accepted
message is written to --maildir as <n>.eml (the data as received) and <n>.json (envelope).

  --starttls CERT KEY   offer STARTTLS with this certificate
  --tls CERT KEY        TLS from the first byte instead
  --auth USER PASSWORD  require a login (LOGIN and PLAIN)
  --plain-auth          allow the login without encryption
  --refuse ADDRESS      answer RCPT TO for this address with 550
  --drop-in-data        close the connection after the first bytes of message data
  --mechanisms LIST     offer only these AUTH mechanisms (e.g. PLAIN)
  --fail-after N        accept N messages, then answer every further one with 421 and hang up
  --hold-after N FILE   after N messages, answer the next one only once FILE exists
"""
import argparse
import asyncio
import json
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def _text(value):
    return value.decode() if isinstance(value, bytes) else value


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--maildir", required=True)
    p.add_argument("--starttls", nargs=2)
    p.add_argument("--tls", nargs=2)
    p.add_argument("--auth", nargs=2)
    p.add_argument("--plain-auth", action="store_true")
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--drop-in-data", action="store_true")
    p.add_argument("--mechanisms")
    p.add_argument("--fail-after", type=int)
    p.add_argument("--hold-after", nargs=2)
    a = p.parse_args()
    os.makedirs(a.maildir, exist_ok=True)

    def context(pair):
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(pair[0], pair[1])
        return ctx

    class Handler:
        count = 0

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in a.refuse:
                return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if a.hold_after and Handler.count == int(a.hold_after[0]):
                while not os.path.exists(a.hold_after[1]):
                    await asyncio.sleep(0.05)
            if a.fail_after is not None and Handler.count >= a.fail_after:
                asyncio.get_running_loop().call_soon(server.transport.close)
                return "421 4.3.0 Service not available, closing transmission channel"
            Handler.count += 1
            base = os.path.join(a.maildir, "%d" % Handler.count)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                           "tls": (session.ssl is not None
                                   or server.transport.get_extra_info("ssl_object") is not None),
                           "login": _text(getattr(session, "auth_data", None))}, f)
            return "250 Message accepted for delivery"

    def authenticator(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = a.auth and auth_data.login.decode() == a.auth[0] and auth_data.password.decode() == a.auth[1]
        if not ok:
            return AuthResult(success=False, handled=False)
        return AuthResult(success=True, auth_data=auth_data.login)

    class Server(SMTP):
        async def smtp_DATA(self, arg):
            if a.drop_in_data and self.envelope.rcpt_tos:
                await self.push("354 End data with <CR><LF>.<CR><LF>")
                await self._reader.read(16)
                self.transport.close()
                return
            return await super().smtp_DATA(arg)

    kwargs = {"hostname": "tarvo-test-peer", "decode_data": False, "enable_SMTPUTF8": False}
    if a.starttls:
        kwargs["tls_context"] = context(a.starttls)
    if a.auth:
        kwargs["authenticator"] = authenticator
        kwargs["auth_required"] = True
        # TLS from the first byte is encryption too, though aiosmtpd counts only STARTTLS.
        kwargs["auth_require_tls"] = not (a.plain_auth or a.tls)
        if a.mechanisms:
            wanted = set(a.mechanisms.upper().split(","))
            kwargs["auth_exclude_mechanism"] = [m for m in ("LOGIN", "PLAIN") if m not in wanted]

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler()
    server = loop.run_until_complete(loop.create_server(
        lambda: Server(handler, loop=loop, **kwargs), host="127.0.0.1", port=0,
        ssl=context(a.tls) if a.tls else None))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    def watch_stdin():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=watch_stdin, daemon=True).start()
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()

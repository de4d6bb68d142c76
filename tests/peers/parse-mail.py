#!/usr/bin/python3
"""Parses a received mail with Python's email package and prints it as JSON: the decoded
headers, and every leaf part with its type, file name, Content-ID and decoded bytes (Base64)."""
import base64
import email
import email.policy
import json
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    out = {
        "subject": str(msg["subject"]),
        "from": str(msg["from"]),
        "to": str(msg["to"]),
        "cc": str(msg["cc"]) if msg["cc"] is not None else "",
        "date": str(msg["date"]),
        "date_parsed": msg["date"].datetime.isoformat() if msg["date"] is not None else "",
        "structure": [],
        "parts": [],
        "defects": [repr(d) for d in msg.defects],
    }
    for part in msg.walk():
        out["structure"].append(part.get_content_type())
        out["defects"] += [repr(d) for d in part.defects]
        if part.is_multipart():
            continue
        out["parts"].append({
            "type": part.get_content_type(),
            "charset": part.get_content_charset() or "",
            "filename": part.get_filename() or "",
            "disposition": part.get_content_disposition() or "",
            "cid": part.get("Content-ID", ""),
            "data": base64.b64encode(part.get_payload(decode=True)).decode(),
        })
    print(json.dumps(out))


if __name__ == "__main__":
    main()

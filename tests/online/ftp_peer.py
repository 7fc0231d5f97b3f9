"""A loopback FTP server for the online tests: anonymous login with full rights on one folder.

Prints the port it listens on, then serves until killed. --rate limits the bytes per second of
downloads, so that a test can stop the server in the middle of a file.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--rate", type=int, default=0)
args = parser.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_anonymous(args.root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
handler.passive_ports = None
if args.rate:
    dtp = ThrottledDTPHandler
    dtp.write_limit = args.rate
    handler.dtp_handler = dtp

server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
import logging
logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
server.serve_forever()

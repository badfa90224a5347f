-- The game's XMPP server for friends and for the tests: anonymous logins and group chat
-- rooms on this machine only. scripts/server.sh fills in @DIR@ (its data, log and pid
-- file) and @PORT@.
pidfile = "@DIR@/prosody.pid"
data_path = "@DIR@/data"
certificates = "@DIR@/data"
log = { info = "@DIR@/prosody.log" }

interfaces = { "127.0.0.1" }
c2s_ports = { @PORT@ }
c2s_interfaces = { "127.0.0.1" }
-- Only this machine can reach it (see interfaces), so the link is not encrypted here;
-- a server for others needs certificates and c2s_require_encryption = true.
c2s_require_encryption = false
modules_enabled = { "saslauth", "disco", "ping", "limits" }
modules_disabled = { "s2s", "offline", "register", "tls" }
s2s_ports = { }
http_ports = { }
https_ports = { }
c2s_stanza_size_limit = 8192
-- The game waits on each small message: send it at once.
network_settings = { nagle = false }
-- What a client may send: a game's messages come in bursts of a few hundred bytes (a
-- whole game between two computers is some 120 kB a side).
limits = { c2s = { rate = "64kb/s"; burst = "2s" } }

VirtualHost "localhost"
  authentication = "anonymous"

Component "conference.localhost" "muc"
  restrict_room_creation = false
  muc_room_locking = false
  max_history_messages = 0

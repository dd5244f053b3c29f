"""Clients nobody here wrote against the simulator's TDS listener: FreeTDS's tsql and
Python's pytds run a query over master.dbo.sysdatabases, a failing statement and a PRINT
against `sqlsim serve`, which then ends cleanly on SIGINT and on SIGTERM.

Usage: tds_clients.py SQLSIM"""

import os
import signal
import subprocess
import sys
import tempfile

import pytds

PASSWORD = "r8v3k2p6"  # TaxAdmin's password on simulated servers
results = []


def check(name, condition, detail=""):
    results.append(condition)
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else ": " + detail))


def serve(sqlsim, env):
    server = subprocess.Popen([sqlsim, "serve", "SRV01"], env=env, stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    address = line.split(" on ")[1].split(" ")[0]
    return server, int(address.split(",")[1])


def stop(server, signum):
    server.send_signal(signum)
    out, _ = server.communicate(timeout=30)
    return server.returncode, out


def tsql(port):
    batch = ("SELECT name FROM master.dbo.sysdatabases\ngo\n"
             "SELECT * FROM NoSuchTable\ngo\n"
             "PRINT 'Printed for tsql'\ngo\nexit\n")
    run = subprocess.run(["tsql", "-H", "127.0.0.1", "-p", str(port), "-U", "TaxAdmin", "-P", PASSWORD],
                         input=batch, capture_output=True, text=True, timeout=60)
    out = run.stdout + run.stderr
    check("tsql lists the databases", "TaxMaster" in out and "TaxData2" in out, out)
    check("tsql gets the error's number and text",
          "Msg 208" in out and "Invalid object name 'NoSuchTable'." in out, out)
    check("tsql shows the PRINT", "Printed for tsql" in out, out)


def python_tds(port):
    with pytds.connect(server="127.0.0.1", port=port, user="TaxAdmin", password=PASSWORD,
                       database="master", autocommit=True) as connection:
        cursor = connection.cursor()
        cursor.execute("SELECT name FROM master.dbo.sysdatabases ORDER BY dbid")
        names = [row[0] for row in cursor.fetchall()]
        check("pytds lists the databases", names[:2] == ["master", "TaxMaster"], repr(names))
        try:
            cursor.execute("SELECT * FROM NoSuchTable")
            check("pytds gets the error", False, "no error")
        except pytds.ProgrammingError as error:
            check("pytds gets the error's number and text",
                  error.msg_no == 208 and "Invalid object name 'NoSuchTable'." in str(error), str(error))
        cursor.execute("PRINT 'Printed for pytds'")
        printed = [str(message) for _, message in cursor.messages]
        check("pytds receives the PRINT", "Printed for pytds" in printed, repr(printed))
        cursor.execute("SELECT %s AS Name, %s AS Number", ("\u00e9t\u00e9 \u20ac", 7))
        check("pytds parameters come back", cursor.fetchall() == [("\u00e9t\u00e9 \u20ac", 7)])


def main():
    sqlsim = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        env = dict(os.environ, TARNWICK_SIM_ROOT=root)
        subprocess.run([sqlsim, "create", "SRV01", "--datasets", "2"], env=env, check=True)
        for signum in (signal.SIGTERM, signal.SIGINT):
            server, port = serve(sqlsim, env)
            try:
                if signum == signal.SIGTERM:
                    tsql(port)
                else:
                    python_tds(port)
            finally:
                code, out = stop(server, signum)
            check("sqlsim serve ends cleanly on " + signal.Signals(signum).name,
                  code == 0 and "Stopped" in out, "exit %d, %r" % (code, out))
    failed = results.count(False)
    print("%d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

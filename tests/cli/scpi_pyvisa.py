#!/usr/bin/env python3
"""A client no one here wrote: PyVISA (pyvisa-py backend) drives `qvgen4ctl serve`.

Usage: scpi_pyvisa.py QVGEN4CTL [--instr]  -- starts the server on the virtual instrument, then
talks to it as a lab script would: over the raw socket (TCPIP::127.0.0.1::PORT::SOCKET), or with
--instr over VXI-11 (TCPIP::127.0.0.1::INSTR, found through the port mapper on port 111; run it in
a network namespace of its own). Exits non-zero on the first wrong answer.
"""
import subprocess
import sys

import pyvisa


def main(binary, instr):
    portmap = [] if instr else ["--portmap", "off"]
    server = subprocess.Popen(
        [binary, "serve", "--device", "virtual", "--listen", "127.0.0.1:0"] + portmap,
        stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline().rsplit(":", 1)[1])
        rm = pyvisa.ResourceManager("@py")
        if instr:
            assert server.stdout.readline().startswith("vxi-11 on 127.0.0.1:")
            assert server.stdout.readline() == "portmap on 127.0.0.1:111\n"
            inst = rm.open_resource("TCPIP::127.0.0.1::INSTR")
        else:
            inst = rm.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET")
        inst.read_termination = "\n"
        inst.write_termination = "\n"
        inst.encoding = "utf-8"  # device errors carry the generator's Russian messages
        inst.timeout = 5000  # ms

        idn = inst.query("*IDN?")
        assert idn.startswith("Sivalon,Zh7-TN4/90,"), idn

        # A sweep on output 2: 1 to 2 MHz, 1 ms up and down, 10 us at each end.
        inst.write("*RST;*CLS")
        inst.write(":SOUR2:FREQ:STAR 1 MHZ;STOP 2 MHZ")
        inst.write(":SOUR2:SWE:TIME:RISE 1 MS;FALL 1 MS;HIGH 10 US;LOW 10 US")
        inst.write(":SOUR2:SWE ON;:OUTP2 ON")
        assert inst.query("*OPC?") == "1"
        start, stop, rise = inst.query_ascii_values(
            ":SOUR2:FREQ:STAR?;STOP?;:SOUR2:SWE:TIME:RISE?", separator=";")
        assert (start, stop, rise) == (1e6, 2e6, 1e-3), (start, stop, rise)
        assert inst.query(":SOUR2:SWE?;:OUTP2?") == "1;1"

        # A value out of range is refused and reported with the allowed range.
        inst.write(":SOUR1:FREQ 300 MHZ")
        err = inst.query(":SYST:ERR?")
        assert err == '-222,"Data out of range; FREQuency: 400000 to 200000000 Hz"', err
        assert inst.query(":SYST:ERR?") == '0,"No error"'
        assert float(inst.query(":SOUR1:FREQ?")) == 1e6
        inst.close()
        rm.close()
    finally:
        server.terminate()
        server.wait(timeout=10)
    return server.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], "--instr" in sys.argv[2:]))

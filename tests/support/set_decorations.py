#!/usr/bin/env python3
"""Asks the window manager to draw window argv[1] with its frame (argv[2] = 1) or without (0), as a
desktop's window rules or a theme change do while a program runs: sets the window's _MOTIF_WM_HINTS,
which xprop cannot give its own type. Inside the display of a window test."""
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("set_decorations.py: no display")
hints = x11.XInternAtom(display, b"_MOTIF_WM_HINTS", 0)
# flags (decorations given), functions, decorations, input mode, status
values = (ctypes.c_long * 5)(2, 0, 1 if sys.argv[2] == "1" else 0, 0, 0)
x11.XChangeProperty(display, int(sys.argv[1]), hints, hints, 32, 0, values, 5)  # 0: PropModeReplace
x11.XCloseDisplay(display)  # flushes the request

"""What the end-to-end suites share, the Linux one (tests/e2e) and the Wine one (tests/win32):
the program driven on an X display and watched from outside (desktop), and the window's design
in a display's pixels (design)."""

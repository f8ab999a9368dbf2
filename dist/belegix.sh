#!/bin/sh
# Startet BELEGIX in FORMHD neben dieser Datei, wie BELEGIX.BAT unter DOS:
# cd DIR/FORMHD && ./belegix
cd "$(dirname "$0")/FORMHD" && ./belegix "$@"

#!/bin/sh
# Startet das installierte BELEGIX (aus PATH) in FORMHD neben dieser Datei:
# cd DIR/FORMHD && belegix
cd "$(dirname "$0")/FORMHD" && exec belegix "$@"

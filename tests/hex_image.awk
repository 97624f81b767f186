# A hex file of either format (Intel HEX or the plain format, CR LF or LF
# line ends) as one "ADDR BYTE" line per data byte, in upper-case hex and by
# address; a later byte at an address replaces an earlier one, and a record
# wraps at FFFF.
function hex(text,   v, i) {
  v = 0
  for (i = 1; i <= length(text); i++) v = v * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
  return v
}
{ sub(/\r$/, "") }
/^:/ {
  if (substr($0, 8, 2) != "00") next
  count = hex(substr($0, 2, 2)); addr = hex(substr($0, 4, 4))
  for (i = 0; i < count; i++) byte[(addr + i) % 65536] = substr($0, 10 + 2 * i, 2)
  next
}
/^[0-9A-F][0-9A-F] [0-9A-F][0-9A-F][0-9A-F][0-9A-F]:/ {
  count = hex(substr($0, 1, 2)); addr = hex(substr($0, 4, 4))
  for (i = 0; i < count; i++) byte[(addr + i) % 65536] = substr($0, 9 + 3 * i, 2)
}
END { for (a = 0; a < 65536; a++) if (a in byte) printf "%04X %s\n", a, byte[a] }

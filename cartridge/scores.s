; The high-score table in battery RAM at $6000: "TAVIK", five entries of a
; three-letter name and four decimal digits (0-9 each, highest first), then
; the 8-bit sum of the entries and its complement. A table whose mark or
; sums do not match (a new cartridge, a torn write) is replaced by the
; defaults.

SCORE_ENTRIES = 5
ENTRY_SIZE = 7
TABLE_SIZE = SCORE_ENTRIES * ENTRY_SIZE

.segment "SRAM"
sram_mark:  .res 5
sram_table: .res TABLE_SIZE
sram_sum:   .res 2

.segment "BSS"
score:       .res 4             ; this round's, digits 0-9
entry_rank:  .res 1             ; where the new entry goes, 0-4
entry_name:  .res 3

.segment "RODATA"

table_mark: .byte "TAVIK"
default_table:
  .byte "TAV", 0, 0, 4, 0
  .byte "DMO", 0, 0, 3, 0
  .byte "NES", 0, 0, 2, 0
  .byte "ASM", 0, 0, 1, 0
  .byte "CPU", 0, 0, 0, 5
.assert * - default_table = TABLE_SIZE, error, "default table size"
entry_offsets: .byte 0, 7, 14, 21, 28

.segment "CODE"

.proc scores_load
  ldx #4
mark:
  lda sram_mark,x
  cmp table_mark,x
  bne defaults
  dex
  bpl mark
  jsr table_sum
  cmp sram_sum
  bne defaults
  eor #$FF
  cmp sram_sum + 1
  bne defaults
  rts
defaults:
  ldx #TABLE_SIZE - 1
copy:
  lda default_table,x
  sta sram_table,x
  dex
  bpl copy
  ldx #4
write_mark:
  lda table_mark,x
  sta sram_mark,x
  dex
  bpl write_mark
  jmp scores_seal
.endproc

.proc scores_seal
  jsr table_sum
  sta sram_sum
  eor #$FF
  sta sram_sum + 1
  rts
.endproc

.proc table_sum
  lda #0
  ldx #TABLE_SIZE - 1
loop:
  clc
  adc sram_table,x
  dex
  bpl loop
  rts
.endproc

; The rank this round's score would take (0-4), or 5 when it beats none; a
; tie stays below the older entry.
.proc scores_rank
  ldx #0
entry:
  stx tmp
  ldy entry_offsets,x
  iny
  iny
  iny
  ldx #0
digit:
  lda score,x
  cmp sram_table,y
  bcc below
  bne found
  iny
  inx
  cpx #4
  bne digit
below:
  ldx tmp
  inx
  cpx #SCORE_ENTRIES
  bne entry
  txa
  rts
found:
  lda tmp
  rts
.endproc

; Puts entry_name and score in at entry_rank; the last entry drops out.
.proc scores_insert
  ldx entry_rank
  lda entry_offsets,x
  sta tmp
  ldy #TABLE_SIZE - 1
shift:
  tya
  sec
  sbc #ENTRY_SIZE
  bcc write
  cmp tmp
  bcc write
  tax
  lda sram_table,x
  sta sram_table,y
  dey
  jmp shift
write:
  ldy tmp
  ldx #0
name:
  lda entry_name,x
  sta sram_table,y
  iny
  inx
  cpx #3
  bne name
  ldx #0
digits:
  lda score,x
  sta sram_table,y
  iny
  inx
  cpx #4
  bne digits
  jmp scores_seal
.endproc

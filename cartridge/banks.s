; The board's bank switching: every 90 frames the next 4 KiB character bank
; goes to $0000 (each background bank draws its own number in tiles
; $80-$BF) and the next 16 KiB program bank to $8000, whose first bytes
; are its number and a line of text that is shown as read from there.

BANK_STEPS = 7
BANK_FRAMES = 90
ART_LEFT = 12
ART_TOP = 6
MESSAGE_LENGTH = 26

; The start of program bank n: n, then its line.
.macro BANK_HEADER number
  .byte number
  .byte "THIS LINE IS IN BANK ", '0' + number, "    "
.endmacro

.segment "BANK0"
  BANK_HEADER 0
.segment "BANK1"
  BANK_HEADER 1
.segment "BANK2"
  BANK_HEADER 2
.segment "BANK3"
  BANK_HEADER 3
.segment "BANK4"
  BANK_HEADER 4
.segment "BANK5"
  BANK_HEADER 5
.segment "BANK6"
  BANK_HEADER 6

.segment "BANK0"

banks_list:
  PPU_TEXT ($2000 + 1 * 32 + 5), "BOARD 1 BANK SWITCHING"
  PPU_TEXT ($2000 + 3 * 32 + 2), "CHARACTER BANK AT $0000"
  PPU_TEXT ($2000 + 16 * 32 + 2), "PROGRAM BANK AT $8000"
  PPU_TEXT ($2000 + 25 * 32 + 5), "A NEW PAIR EVERY 1.5 S"
  PPU_RUN $23CB, 2, $55         ; the picture of the number: palette 1
  PPU_RUN $23D3, 2, $55
  PPU_RUN $23DB, 2, $55
  PPU_END

.segment "RODATA"
; The background banks in turn (bank 1 holds the sprites).
bank_chr_cycle: .byte 0, 2, 3, 4, 5, 6, 7

.segment "BSS"
bank_step:  .res 1
bank_timer: .res 1

.segment "CODE"

.proc banks_init
  SET_PTR title_palette
  jsr load_palette
  SET_PTR banks_list
  jsr draw_list
  ldx #$80                      ; tiles $80-$BF, eight rows of eight
  lda #<($2000 + ART_TOP * 32 + ART_LEFT)
  sta tmp
  lda #>($2000 + ART_TOP * 32 + ART_LEFT)
  sta tmp + 1
row:
  lda tmp + 1
  sta PPUADDR
  lda tmp
  sta PPUADDR
  ldy #8
tile:
  stx PPUDATA
  inx
  dey
  bne tile
  lda tmp
  clc
  adc #32
  sta tmp
  bcc :+
  inc tmp + 1
: cpx #$C0
  bne row
  lda #0
  sta bank_step
  sta bank_timer
  jmp banks_show
.endproc

.proc banks_update
  inc bank_timer
  lda bank_timer
  cmp #BANK_FRAMES
  bcc show
  lda #0
  sta bank_timer
  ldx bank_step
  inx
  cpx #BANK_STEPS
  bcc :+
  ldx #0
: stx bank_step
  stx prg_bank
  lda bank_chr_cycle,x
  sta chr0_bank
  lda #1
  sta banks_dirty
show:
  jmp banks_show
.endproc

; The character bank's number, and the program bank's number and line as
; read from $8000.
.proc banks_show
  lda #>($2000 + 3 * 32 + 26)
  ldx #<($2000 + 3 * 32 + 26)
  ldy #1
  jsr vbuf_open
  lda chr0_bank
  ora #'0'
  sta vbuf,x
  inx
  jsr vbuf_close
  lda #>($2000 + 16 * 32 + 24)
  ldx #<($2000 + 16 * 32 + 24)
  ldy #1
  jsr vbuf_open
  lda $8000
  ora #'0'
  sta vbuf,x
  inx
  jsr vbuf_close
  lda #>($2000 + 18 * 32 + 3)
  ldx #<($2000 + 18 * 32 + 3)
  ldy #MESSAGE_LENGTH
  jsr vbuf_open
  ldy #0
copy:
  lda $8001,y
  sta vbuf,x
  inx
  iny
  cpy #MESSAGE_LENGTH
  bne copy
  jmp vbuf_close
.endproc

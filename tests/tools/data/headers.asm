; HEADERS.COM: a DOS program for the command interpreter's tests that shows what a game would
; read. Each word of its command line, and of the response file of an "@NAME" word, becomes a
; line of HEADERS.OUT in the current folder: the word, and for a word that opens as a file
; "=" and the file's first 8 bytes. Words starting with "-" are parameters, as to the games.
; Assembled by the test with: nasm -f bin -o HEADERS.COM headers.asm
        org 100h

        mov ah, 3Ch                     ; create HEADERS.OUT
        xor cx, cx
        mov dx, outName
        int 21h
        jc done
        mov [outHandle], ax
        mov bl, [80h]                   ; the command tail, NUL in place of its CR
        xor bh, bh
        mov byte [81h + bx], 0
        mov si, 81h
        call words
        mov bx, [outHandle]
        mov ah, 3Eh
        int 21h
done:   mov ax, 4C00h
        int 21h

; words: each blank-separated word of the NUL-terminated text at SI, to oneWord.
words:  lodsb
        or al, al
        jz .end
        cmp al, ' '
        jbe words
        mov di, token
.copy:  cmp di, token + tokenSize - 1   ; longer words are cut
        jae .next
        stosb
.next:  lodsb
        cmp al, ' '
        ja .copy
        mov byte [di], 0
        dec si                          ; the separator (or the NUL) is looked at again
        push si
        call oneWord
        pop si
        jmp words
.end:   ret

; oneWord: the word in `token` and what it names: a parameter, a response file or a file.
oneWord:
        mov di, token                   ; the word itself
        xor al, al
        mov cx, 0FFFFh
        repne scasb
        mov cx, di
        sub cx, token + 1
        mov dx, token
        call put
        mov al, [token]
        cmp al, '-'
        je lineEnd
        cmp al, '@'
        jne show
        cmp byte [inResponse], 0        ; no response file inside a response file
        jne show
        call lineEnd
        mov ax, 3D00h
        mov dx, token + 1
        int 21h
        jc .end
        mov bx, ax
        mov ah, 3Fh
        mov cx, responseSize - 1
        mov dx, response
        int 21h
        jnc .read
        xor ax, ax
.read:  mov si, response
        add si, ax
        mov byte [si], 0
        mov ah, 3Eh
        int 21h
        mov byte [inResponse], 1
        mov si, response
        call words
        mov byte [inResponse], 0
.end:   ret

show:   mov ax, 3D00h
        mov dx, token
        int 21h
        jc lineEnd
        mov bx, ax
        mov ah, 3Fh
        mov cx, 8
        mov dx, head
        int 21h
        jnc .read
        xor ax, ax
.read:  push ax
        mov ah, 3Eh
        int 21h
        mov cx, 1
        mov dx, equals
        call put
        pop cx
        mov dx, head
        call put
lineEnd:
        mov cx, 2
        mov dx, crLf
        ; falls through to put

; put: CX bytes at DX to HEADERS.OUT.
put:    mov bx, [outHandle]
        mov ah, 40h
        int 21h
        ret

outName     db "HEADERS.OUT", 0
equals      db "="
crLf        db 13, 10

responseSize equ 4096
tokenSize   equ 128

section .bss
outHandle   resw 1
inResponse  resb 1
head        resb 8
token       resb tokenSize
response    resb responseSize

#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.
Texts are written here; images are made by ImageMagick's convert and then
edited (a header that claims a huge size). Run again after changing it;
crash inputs found by fuzzing are kept beside these, under their own names."""
import base64
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)


def layout(items, head=""):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<properties>' + head + "<Controls>" + items +
            "</Controls></properties>\n")


def item(name, kind, x, y, w, h, more=()):
    props = [("name", name), ("position", "%d;%d" % (x, y)), ("size", "%d;%d" % (w, h))] + list(more)
    body = "".join('<%s value="%s"/>' % (k, v) for k, v in props)
    return '<i_%s><Type value="%s"/><Properties>%s</Properties></i_%s>' % (name, kind, body, name)


def report(more=()):
    return item("R", "report", 0, 0, 400, 130,
                [("^paper_width", 100), ("^paper_height", 100), ("margin_top", 5), ("margin_left", 5)] + list(more))


BODY = item("Body", "reportbody", 0, 20, 360, 10)
LABEL = item("Lab", "label", 20, 32, 120, 20, [("label", "page $(page) $F(name)"), ("border_size", 1)])
FIELD = item("Fld", "field", 150, 32, 120, 20, [("field", "name"), ("can_grow", 1)])
FOOT = item("Foot", "reportfooter", 0, 90, 360, 10)
LINE = item("Ln", "line", 20, 100, 100, 0, [("border_size", 2147483647)])
PH = item("Ph", "pageheader", 0, 5, 360, 10)


def nested(text):
    """A layout or property tree put inside a double-quoted value."""
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def subreport(depth):
    """A sub-report over the items of the master's category, with a sub-report of its own `depth` - 1 times."""
    items = item("CB", "reportbody", 0, 0, 360, 10) + item("CF", "field", 0, 12, 100, 20, [("field", "name")])
    if depth > 1:
        items += subreport(depth - 1)
    child = layout(items + item("C", "report", 0, 0, 400, 60))
    query = '<q><query value="SELECT * FROM items WHERE qty &lt;&gt; $P(n) -- tail"/></q>'
    return item("Sub", "subreport", 20, 34, 300, 20,
                [("^report_data", nested(child)), ("^query_text", nested(query)),
                 ("map_fields", nested('<t><a><Main value="cat"/><Sub value="c&quot;at"/></a>'
                                       '<b><Main value="id"/><Sub value="id"/></b></t>')),
                 ("map_parameters", nested('<t><n value="qty"/><e value=""/></t>')), ("max_records", 2)])

TEXT_SEEDS = {
    "fuzz_property_xml": {
        "plain.xml": '<?xml version="1.0"?><properties><a value="1"/><g><b value="x"/></g></properties>',
        "entities.xml": '<properties><a value="&lt;&#65;&#x10FFFF;&#xD800;&amp;"/><!-- c --><![CDATA[x]]></properties>',
        "cut.xml": '<properties><a value="1"/><g><b value=',
        "mismatch.xml": "<properties><g></h></properties>",
        "deep.xml": "<properties>" + "<d>" * 300 + "</d>" * 300 + "</properties>",
        "doctype.xml": '<!DOCTYPE p [<!ENTITY x "y">]><properties><a value=\'q"\'/></properties>',
    },
    "fuzz_layout_load": {
        "simple.xml": layout(report() + BODY + LABEL + FIELD, '<PMX value="4"/><PMY value="4"/>'),
        "bands.xml": layout(PH + report() + BODY + LABEL + FOOT + LINE),
        "columns.xml": layout(report([("columns", 2)]) + BODY + FIELD + FOOT),
        "empty.xml": "",
        "noreport.xml": layout(BODY + LABEL),
        "garbage.xml": "\x00\x01<<<>>>&#xZZ;",
        "subreport.xml": layout(report() + BODY + FIELD + subreport(1)),
        "subreport-deep.xml": layout(report() + BODY + FIELD + subreport(18)),
    },
    "fuzz_connection_string": {
        "server": "zserver://host=h port=5432 dbname=d user=u password='p\\'w'",
        "emptyvalue": "zserver://host=h port= password=secret",
        "aliases": "db=x;pass=y,connect_timeout=3\tpipe=/tmp/s ssh=true ssh_host=s",
        "sqlite": "sqlite:///data/shop.db",
        "quote": "a='unterminated \\",
    },
    "fuzz_text_macros": {
        "all": "page $(page) of $(paget) on $(date) $(time) rec $(record) $(col) $(dbname) $(report)",
        "fields": "$F(name) and $E( qty * 2 ) and $E() and $F(",
        "dollars": "$$ $( $)( $(unknown) $E((a)) $",
    },
    "fuzz_expression_parser": {
        "fields": "price,qty,name\nPrice * QTY + price - upper(name) || [qty] || \"Name\" || `price`",
        "comments": "price,upper\nupper /* c */ (price) -- price\n + price # x\r+ upper\n(price) /* open",
        "strings": "price\n'it''s price' || price || '' || [] || price",
        "quotes": "unit price,a\n[unit price] + \"a\" + `unit price` + [unterminated",
        "nonames": "price * 2",
    },
    "fuzz_query_text": {
        "binds": "SELECT * FROM t WHERE a = $1 AND b = '$2' AND c = $3 -- $4\nAND d = $5 /* $6 */ OR e = $66",
        "tail": "SELECT 1 ; ; -- done\n  /* end */  \n",
        "quotes": "SELECT \"$1\", `$2`, [$3], 'it''s $4', E'\\'$5'",
    },
    "fuzz_svg": {
        "arrow.svg": '<svg viewBox="0 0 3 2"/><polygon points="0,0 2,0 3,1 2,2 0,2 1,1"/>',
        "shapes.svg": '<svg width="4cm" height="30" viewBox="-5 -5 60 45"><g opacity="0.5" transform="translate(3,4) '
                      'rotate(30) scale(2 1)"><rect x="1" y="2" width="20" height="10" fill="red" stroke="#0000ff"/>'
                      '<circle cx="10" cy="10" r="5" style="fill: navy;stroke-width:3"/><ellipse cx="5" cy="5" rx="4" '
                      'ry="2"/><line x1="0" y1="0" x2="9" y2="9" stroke-opacity=".3"/></g></svg>',
        "path.svg": '<path d="M10-5 20 L 1e3 2 H 5 V 6 h 1 v 2 C 1 2 3 4 5 6 S 7 8 9 10 c 1 1 2 2 3 3 s 4 4 5 5 '
                    'A 5 5 30 1 0 20 20 a 3 4 0 0 1 -5 -5 Q 1 1 2 2 z m 1 1"/>',
        "points.svg": '<polyline points="0,0 10,0 10,10"/><polygon points="1 1 5 5 9"/><polygon>3,3 4,4 5,5</polygon>',
        "style.svg": '<style>.a{fill:#ff0000;opacity:0.5}.b { stroke: blue } p{x:.5}</style><rect class="a b" '
                     'width="5" height="5"/><text x="1" y="9" font-family="DejaVu Sans" font-size="8" class="b">'
                     '&lt;t&#x13C;&amp;</text>',
        "hostile.svg": '<g transform="translate(1,2,3) rotate( matrix(1 2) scale(0) scale(1e308) skewX(4)">'
                       '<circle r="1e999" fill="Red"/><path d="M 1 1 A 0 0 0 0 0 1 1"/></g><svg:rect width="1"/>',
    },
    "fuzz_html": {
        "paragraphs.html": '<HEAD>t</HEAD><BODY BGCOLOR=#abc TEXT=navy LINK=red><H1 ALIGN=CENTER>Title</H1>'
                           '<P ALIGN=RIGHT>right &amp; &lt;left&gt; &#65;&#x42; a&nbsp;b</P><CENTER>c</CENTER>'
                           '<BR><HR><PRE>\tab\n  x\ty</PRE><!-- note --><B>b</B><I>i</I><U>u</U><A HREF=x>l</A>',
        "lists.html": '<UL><LI>one<LI>two<OL><LI>in</OL></UL><DL><DT>term<DD>def</DL>'
                      '<FONT FACE=Courier SIZE=+2 COLOR=#ff8000>f</FONT><FONT SIZE=5>g</FONT>'
                      '<CODE>c</CODE><TT>t</TT><KBD>k</KBD><VAR>v</VAR><STRONG>s</STRONG><EM>e</EM>',
        "table.html": '<TABLE BORDER=1 WIDTH=50% BGCOLOR=silver ALIGN=RIGHT><TR BGCOLOR=#eee><TH>h</TH>'
                      '<TH COLSPAN=2>wide</TH></TR><TR><TD WIDTH=40>a b c</TD><TD BGCOLOR=red><IMG WIDTH=9 '
                      'HEIGHT=9 SRC=x.png></TD><TD><P>p</P></TD></TR></TABLE>after',
        "image.html": '<IMG SRC="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4'
                      '2mP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC" WIDTH=5 HEIGHT=3><IMG ALT=x><IMG WIDTH=99999999 '
                      'HEIGHT=99999999>',
        "hostile.html": '<TABLE><TR><TD COLSPAN=2147483647>x<TD COLSPAN=-3>y</TABLE><FONT SIZE=99999>z</FONT>'
                        '&#0;&#xD800;&#99999999999;&&&<UL><UL><UL><TABLE WIDTH=100%><TR><TD>q</UL><!-- open',
    },
    "fuzz_plot_scanner": {
        "plot": "plot [0:1] sin(x)*{1.5,-2} w lp lt 3 title \"a\\tb\" # note",
        "numbers": "0x10 017 09 3000000000 1e308 .5e-3 1.e 'it''s' `cmd` @m",
        "open": "print \"open ' quote",
    },
    "fuzz_plot_expression": {
        "define": "f(a,b) = a**b + (a > b ? a%b : b/a)\nf(2, 10) + f(2.5, -1) + 7!\ng(x) = x < 1 ? 1 : x * g(x - 1)\ng(5)",
        "strings": "s = \"abc\" . 'def'\ns[2:4] . sprintf('%5.2f', pi) . gprintf('%h', 1e5)\nwords(s) + strlen(s)",
        "complex": "{1,2} ** 0.5 + besj0(3) - lambertw(1) + exists('nope') + int(1e300) | 65536*32768",
    },
    "fuzz_plot_strptime": {
        "iso": "2024-02-29 23:59:60\0%Y-%m-%d %H:%M:%S",
        "names": "Thu, 01 January 1970 12:00 pm\0%a, %d %B %Y %H:%M %p",
        "epoch": "1700000000.5 x\0%s %j %%",
    },
    "fuzz_plot_strftime": {
        "all": "%a %A %b %B %d %D %H %I %j %k %l %m %M %p %r %R %S %T %U %w %W %y %Y %%",
        "engine": "%tH:%tM:%tS %3H %.2S %02d %-5m %",
        "long": "%Y" * 100,
    },
    "fuzz_plot_printf": {
        "tic": "%.3t x 10^{%T} %h %H %l %L %s %c %x %o %e %g %5.2f",
        "flags": "%-+ #0'10.4e %%d %1024d",
        "bad": "%*d %1$d %n %ld %99999d %",
    },
    "fuzz_plot_escapes": {
        "escapes": "print \"a\\tb\\n\\101\\0777\\x\\\\\" 'c''d' \"end\\",
        "open": "\"unclosed \\",
    },
    "fuzz_plot_datafile": {
        "chart": "\x00using 1:xticlabels(2)\n3.5 \"North\" \"x\"\n4 \"South\" \"y\"\nabc \"East\" \"z\"\n",
        "blocks": "\x04using 0:(column(-1)):(column(-2)) index 0::2 every 2::1\nx \"head\"\n1 2\n\n3 4\n\n\n5 6\n\n\n\n7 8",
        "csv": "\x0dusing 1:($2*2):(valid(3)):(strcol(1))\n1,,3\n\"4,5\",?,6\n1.5D3,2q-1,7d,\n# c\n!x\n",
        "tabs": "\x02using 1:2:3 '%lf %*lf %lf'\n1\t\t3\n4\t5\t6\t7",
        "times": "\x40using 1:2 thru y*2\n2024-01-02 5\nlater 6\n",
        "labels": "\x00using 1:key(2):ytic(strcol(2).'!'):x2tic(3)\n1 \"a b\" c\n2 \"d\\te\" f\n",
        "pseudo": "\x80using 1:($1**2)\n+",
        "grid": "\x80using 1:2\n++",
        "hostile": "\x00using 1:2:3:4:5:6:7:xtic(1) every :::::\n" + "9" * 5000 + " 1\n\"unclosed 2\n",
    },
    "fuzz_plot_binary": {
        "array": b"\x00binary array=4x2 format='%float%*short%uchar' dx=0.5 origin=(1,2) flipx rotate=30d\n" +
                 bytes(range(56)),
        "records": b"\x00binary record=2:3 skip=1:2 endian=pdp format='%2int16%uint64' using -2:1:($2*2)\n" +
                   bytes(range(90)),
        "gpbin": b"\x19binary filetype=auto\n" + struct.pack("<7f", 2, 10, 20, 1, 5, 6, 2),
        "matrix": b"\x21matrix\n1 2 3\n4 NaN 6\n\n",
        "edf": b"\x08binary filetype=auto\n" + (b"{\nDim_1 = 2 ;\nDim_2 = 2 ;\nDataType = SignedShort ;\n"
                                                b"ByteOrder = HighByteFirst ;\nOrigin_1 = 3 ;\nPSize_2 = 0.5 ;\n"
                                                ).ljust(510) + b"}\n" + bytes(range(8)),
        "avs": b"\x10binary filetype=auto with rgbalpha\n" + struct.pack(">II", 2, 1) + bytes(range(8)),
        "defaults": b"\x07binary\n" + bytes(range(64)),
        "hostile": b"\x18binary filetype=gpbin transpose\n" + struct.pack("<3f", 1e8, 1, 2),
    },
    "fuzz_plot_enhanced": {
        "scripts": "\x01x^2_{i,j} a@^{b}c a&{bb}c ~a{.5-} {/Symbol abc} {/=20 x}{/*0.5 y}",
        "escapes": "\x01\\101\\( \\) \\\\ a}b {/Sans} end\\",
        "utf8": "\x01\u00e9t\u00e9^{\u2082}",
        "deep": "\x01" + "{" * 300 + "x" + "}" * 300,
        "lines": "\x01one^1\ntwo_2\n{three}",
    },
    "fuzz_plot_script": {
        "statements": "a = 1; b = a + 2; if (b > 2) print 'big'; else print 'small'\nprint a, b, 'x', {1,2}\n"
                      "f(x) = x**2; print f(3)\nundefine a; print exists('a')",
        "nesting": "s = 'evaluate s'\nevaluate s\nset macros\nm = 'print 1'\n@m\npause 1 'x'",
        "settings": "set samples 50, 60; set isosamples 5\nset grid polar 30 front lt 2, lt 3\n"
                    "set border 3 back lw 2; set boxwidth 0.8 relative\nset style fill transparent solid 0.5 border\n"
                    "set style line 2 lt 3 pt 7; set arrow from 0,0 to 1,1 heads size 0.1,15,45\n"
                    "set object 2 polygon from 0,0 to 1,0 rto 0,1; set object circle at 0,0 arc [0:90]\n"
                    "set label 'v %g', 3.5 at graph 0.5,0.5 point pt 7 tc palette z\n"
                    "set for [i=1:3] label i 'x' at i,i; set title 'T' font 'Sans,9'; set timestamp top",
        "hostile": "cd '/'\nsave functions 'x'\nset print 'y'\nset table 'z'\nsystem 'touch w'\n!ls\nload '/dev/zero'\n"
                   "set for [i=2147483640:2147483647:10] loadpath 'a'\nset locale 'de_DE.UTF-8'\nshow locale",
        "ranges": "set xrange [5:1] reverse writeback; set yrange [*:3]; set x2range [:]\n"
                  "set xdata time; set timefmt '%d/%m/%y'; set xrange ['01/02/00':'x']\n"
                  "set label 1 't' at '02/01/00', graph 0.5, 3 point offset char 1, 1\n"
                  "set arrow 1 from first 1, second 2 rto screen 0.1, 0 size char 2, 30 filled\n"
                  "set xtics ('a' 1, 'b' 2 1, 3); set xtics add 1, 0.5, 4; set mxtics 1e9; set xmtics\n"
                  "set table; plot [0:3] '+' using 1:2:xtic(1), 1 w labels; unset table",
        "plots": "set table\nset samples 7\nplot [0:1] sin(x), cos(x) with lines lw 2 title 'a\\nb'\n"
                 "plot [t=-2:2] '+' using 1:($1**2):(0.5) with yerrorbars, t axes x2y2 notitle\n"
                 "plot for [i=1:3] '+' using 1:(i*$1):(1):(2) with boxes fs solid\n"
                 "set logscale y; plot [1:5] '+' using 1:($1-2) with points, 1/0\nunset logscale\n"
                 "set parametric; plot sin(t), cos(t) with lines; unset parametric\n"
                 "set polar; set rrange [1:5]; plot 6, 3, '+' using 1:2 with vectors; unset polar\n"
                 "set xdata time; set timefmt '%s'; set format x '%Y'; plot '+' using 1:2\n"
                 "plot '+' using 1:2:3:4:5 with lines\nplot sin(x) title 'a' title 'b'\nplot sin(x) axes x3y3",
        "smooth": "set table\nset samples 9\nplot '+' using 1:(sin($1)) smooth csplines, '+' using 1:2:(1) smooth acsplines\n"
                  "plot '+' using (int($1)):1 smooth frequency, '+' using 1:1 smooth cumulative, '+' smooth unique\n"
                  "set logscale xy; plot [1:9] '+' using 1:($1-3) smooth bezier, '+' using 1:($1+3) smooth sbezier\n"
                  "unset logscale\n"
                  "plot '+' using 1:(1):(0.5) smooth kdensity, '+' using (0):1 smooth kdensity\n"
                  "plot [0:2][0:2] '++' using 1:2:($1+$2) with image, '++' using 1:2:(1):(2):(3) with rgbimage failsafe\n"
                  "plot [5:6] '+' smooth csplines",

        "fits": "set samples 12\nFIT_LIMIT = 1e-9\nset fit errorvariables\n"
                "fit [0:8] a*exp(-b*x) + c '+' using 1:(3*exp(-0.4*$1) + 1 + 0.01*sin(7*$1)) via a, b, c\n"
                "fit [x=-5:5] [*:20] p*x '+' using 1:(2*$1):(1 + $1**2) via p\nprint a, b_err, FIT_NDF\n"
                "fit 0*x + r '+' using 1:(1) via r, s\nfit r*x + 0*s '+' via r, s\nfit q*x '+' via 'params'\n"
                "update 'params'",
    },
    "fuzz_plot_fit_params": {
        "entries": "\x00a = 1\nb=2 # FIXED\n# comment\n\n  c == 3.5e-2# note\n",
        "errors": "\x00a 1\n= 2\nb = 1 2\n",
        "update": "\x01a = 1 # " + "x" * 200 + "\nb\t=\t2\n\n# c\n",
        "long": "\x01" + "n" * 60 + " = 1\n" + "v = 1\n" * 50,
        "oddnames": "\x00_ = 1\n9a = 2\nx = nan\ny = -inf\nz=1e308\n",
    },
}
for target, seeds in TEXT_SEEDS.items():
    for name, text in seeds.items():
        put(target, name, text)
# enhanced text: a truncated UTF-8 sequence, and a Latin-1 byte
put("fuzz_plot_enhanced", "truncated", b"\x01ab^\xe2\x82")
put("fuzz_plot_enhanced", "latin1", b"\x00caf\xe9^2")

# value formats: the first byte picks the format
for fmt, pattern in [(2, "0.00"), (3, "#,##0.00;(#,##0.00)"), (4, "0.0%"), (6, "0.00E+00"), (9, "#,##0.00;-#;zero"),
                     (10, "YYYY-MM-dd"), (11, "dddd d MMMM YYYY"), (13, "HH:mm:ss.zzz AP"), (14, "'lit' \"q\" \\x")]:
    put("fuzz_value_format", "f%02d" % fmt, bytes([fmt]) + pattern.encode())

# images
with tempfile.TemporaryDirectory() as tmp:
    def convert(args, name):
        path = os.path.join(tmp, name)
        subprocess.run(["convert", "-seed", "1"] + args + ["-strip", "-define", "png:exclude-chunks=date,time", path],
                       check=True)
        with open(path, "rb") as f:
            return f.read()

    gray = convert(["-size", "4x3", "gradient:black-white", "-colorspace", "Gray", "-quality", "80"], "g.jpg")
    rgb = convert(["-size", "5x4", "xc:red", "-quality", "90"], "c.jpg")
    prog = convert(["-size", "8x8", "plasma:", "-interlace", "JPEG", "-strip"], "p.jpg")
    cmyk = convert(["-size", "3x3", "xc:blue", "-colorspace", "CMYK"], "k.jpg")
    for name, data in [("gray.jpg", gray), ("rgb.jpg", rgb), ("progressive.jpg", prog), ("cmyk.jpg", cmyk)]:
        put("fuzz_jpeg", name, data)
        put("fuzz_bitmap", name, data)
    # a header that says 32767 x 32767: the bomb is refused before decoding
    sof = rgb.find(b"\xff\xc0")
    bomb = rgb[:sof + 5] + struct.pack(">HH", 32767, 32767) + rgb[sof + 9:]
    put("fuzz_jpeg", "bomb.jpg", bomb)

    png = convert(["-size", "3x2", "xc:#80ff0040", "-define", "png:color-type=6"], "a.png")
    put("fuzz_bitmap", "alpha.png", png)
    put("fuzz_bitmap", "gray.png", convert(["-size", "4x4", "gradient:", "-colorspace", "Gray", "-depth", "8"], "g.png"))
    # IHDR of 20000 x 20000, with a sound checksum
    ihdr = b"IHDR" + struct.pack(">II", 20000, 20000) + png[24:29]
    put("fuzz_bitmap", "bomb.png", png[:12] + ihdr + struct.pack(">I", zlib.crc32(ihdr)) + png[33:])
    put("fuzz_bitmap", "tiny.bmp", convert(["-size", "2x2", "xc:green", "-type", "TrueColor"], "t.bmp"))

    # pictures: option bytes (scale, proportional, align h and v, width, height, indents, border), then the text
    wide = base64.b64encode(convert(["-size", "10x5", "xc:red"], "w.png"))
    jpeg = base64.b64encode(rgb)
    for name, options, text in [("fitted", b"\x01\x01\x01\x01\x28\x28\x00\x00", wide),
                                ("stretched", b"\x01\x00\x00\x02\x28\x14\x02\x1f", wide),
                                ("natural", b"\x00\x02\x02\x01\x04\x03\x00\x0f", jpeg),
                                ("noroom", b"\x01\x01\x00\x00\x03\x03\x0f\xff", wide),
                                ("field", b"\x00\x00\x00\x00\x20\x20\x01\x00", b"%FIELD=img"),
                                ("empty", b"\x02\x02\x03\x03\x20\x20\x00\x05", b""),
                                ("junk", b"\x01\x01\x01\x01\x20\x20\x00\x00", b"not base64 at all!")]:
        put("fuzz_picture", name, options + text)

# barcodes: symbology, option, variant, drawing settings, then the data
BARCODE_DATA = {
    5: "12345678", 6: "12345678", 7: "12345678", 8: "12345678", 9: "12345678", 10: "A123-45B", 11: "123456789012",
    12: "123-45", 13: "Zr-123 abc", 14: "Zr-123", 15: "Code16K 1234567890 abc", 16: "12345678", 17: "CODE39",
    19: "CODE93 x", 22: "12345678901", 23: "1234567890123", 24: "[01]12345678901231[10]AB", 26: "1234567890123",
    27: "123456789012+12", 29: "code 39 ext", 31: "1234", 32: "12345678901", 33: "1234567890123", 35: "1234567",
    36: "CODE-39", 39: "0123456", 40: "1234", 41: "12345678901234567", 45: "1234", 46: "1234", 47: "12345",
    49: "12345678901", 50: "123456", 65: "Zr\x7f", 66: "12345", 67: "1234567", 69: "0123456", 83: "12345",
    88: "[00]123456789012345678", 0: "default", 200: "unknown"}
for number, text in BARCODE_DATA.items():
    put("fuzz_barcode", "s%03d" % number, bytes([number, 0xFF, 0, 0x2B]) + text.encode())
put("fuzz_barcode", "option", bytes([13, 3, 2, 0x7F]) + b"\xc3\xa9\x01\x7f" * 20)

# query binds: style and prefix, the query, 0xFF, a text bound as well
for name, style, query, text in [
        ("backslash", 0, "SELECT * FROM t WHERE a = $1 AND b = '$2' AND c = $3 # $4\nAND d = $5", "it's \\' $1 \"q\""),
        ("standard", 1, "SELECT [$1], \"$2\" FROM t WHERE a = $1 -- $2\n OR b = $2 /* $3 */", "O''Brien\r\n\x00x"),
        ("nobackslash", 2, "SELECT `$1`, '\\' , $1, $7, $6, $66 FROM t", "\\'; DROP TABLE t; --"),
        ("at", 4, "SELECT @1, @@1, $2, '@1' WHERE x = @3", "@1 $1"),
        ("numbers", 3, "SELECT $2, $3, $4, $5", "1e400"),
        ("alone", 1, "$1$1$10", "")]:
    put("fuzz_query_binds", name, bytes([style]) + query.encode() + b"\xff" + text.encode())
put("fuzz_query_binds", "sametext", b"\x00'$1\\")

# server cell texts
for name, text in [("tz", "2024-05-06 12:34:56.789+02"), ("timetz", "12:30:00-05:30"), ("date", "2024-02-29"),
                   ("long", "-2147483648"), ("llong", "9223372036854775808"), ("real", "1e309"), ("nan", "nan"),
                   ("bad", "2024-13-45 25:61:61"), ("zero", "ab\x00cd+"), ("minus", "-")]:
    put("fuzz_text_cells", name, text)

# SQL Server settings: two bytes of timeout, the host, 0xFF, the port
for name, host, port in [("name", "db.example.org", "1433"), ("ipv6", "::1", ""), ("ip", "127.0.0.1", "14330"),
                         ("newline", "h\n\tport = 1", "1"), ("portline", "h", "1\n[x]"), ("empty", "", "")]:
    put("fuzz_mssql_config", name, b"\x1e\x00" + host.encode() + b"\xff" + port.encode())

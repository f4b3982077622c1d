#pragma once
// inkloom-classic's look at the image data of the files it archives, beyond
// their header: a panel image that inkloom's export cannot decode (a PNG or
// WebP cut short or damaged, a JPEG cut before its first scan) does not go
// into an archive either. It is a python3 program, run by the same python3
// that writes the archive, before it writes anything.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shared/process.h"

namespace inkloom::classic {

// The python3 program's first part: argv[4:] are the names of the image
// files of the folder argv[2], in reading order. For the first whose data
// does not hold a whole image it writes "<index>\t<problem>\n" (index from 0
// into those names) to standard output and ends with BROKEN_IMAGE_EXIT.
// The problem is "the image data is cut short" or "the image data is
// damaged". What it checks, by the kind of image the bytes are:
// - PNG: every chunk whole and up to IEND, with a name of letters, no
//   critical chunk of an unknown kind, the checksums of the critical
//   chunks, a palette where the colours need one, and the image data
//   inflating to exactly the rows the header announces (interlaced or
//   not), each row with a known filter;
// - WebP: the RIFF container and each of its chunks whole, and an image
//   chunk among them;
// - JPEG: every segment whole up to the header of the first scan; the
//   scan's own data is not looked at (a JPEG cut inside its scan is drawn
//   by the export with the missing part grey).
// The check reads one file at a time and inflates in pieces of 1 MiB.
// Any other file passes (the header check keeps them out).
inline constexpr std::string_view IMAGE_DATA_CHECK_PROGRAM = R"PY(
import os,struct,sys,zlib
CUT='the image data is cut short'
BAD='the image data is damaged'
KNOWN=(b'IHDR',b'PLTE',b'IDAT',b'IEND')
ADAM7=((0,0,8,8),(4,0,8,8),(0,4,4,8),(2,0,4,4),(0,2,2,4),(1,0,2,2),(0,1,1,2))
def png_rows(w,h,bits,interlaced):
  dims=[(w,h)] if not interlaced else [((w-x+dx-1)//dx if w>x else 0,(h-y+dy-1)//dy if h>y else 0) for x,y,dx,dy in ADAM7]
  return [(1+(pw*bits+7)//8,ph) for pw,ph in dims if pw and ph]
def png(d):
  at=8; head=None; palette=False; data=[]
  while True:
    if at+8>len(d): return CUT
    n=struct.unpack('>I',d[at:at+4])[0]; kind=d[at+4:at+8]
    if at+12+n>len(d): return CUT
    body=d[at+8:at+8+n]
    if not all(65<=c<=90 or 97<=c<=122 for c in kind): return BAD
    if not kind[0]&32:
      if kind not in KNOWN: return BAD
      if zlib.crc32(body,zlib.crc32(kind))!=struct.unpack('>I',d[at+8+n:at+12+n])[0]: return BAD
    at+=12+n
    if kind==b'IHDR': head=body
    elif kind==b'PLTE': palette=True
    elif kind==b'IDAT': data.append(body)
    elif kind==b'IEND': break
  if head is None or len(head)<13 or not data: return BAD
  w,h,depth,colour,_,_,interlaced=struct.unpack('>IIBBBBB',head[:13])
  channels={0:1,2:3,3:1,4:2,6:4}.get(colour)
  if channels is None or (colour==3 and not palette): return BAD
  rows=png_rows(w,h,channels*depth,interlaced)
  z=zlib.decompressobj(); part=0; off=0
  for chunk in data:
    while chunk and not z.eof:
      try: out=z.decompress(chunk,1<<20)
      except zlib.error: return BAD
      chunk=z.unconsumed_tail; i=0
      while i<len(out):
        if part>=len(rows): return BAD
        stride,count=rows[part]; size=stride*count
        take=min(len(out)-i,size-off); first=(-off)%stride
        if first<take and max(out[i+first:i+take:stride])>4: return BAD
        off+=take; i+=take
        if off==size: part+=1; off=0
  if not z.eof or part!=len(rows): return BAD
  return None
def webp(d):
  end=8+struct.unpack('<I',d[4:8])[0]
  if end>len(d): return CUT
  at=12; image=False
  while at+8<=end:
    n=struct.unpack('<I',d[at+4:at+8])[0]
    if at+8+n>end: return CUT
    image=image or d[at:at+4] in (b'VP8 ',b'VP8L',b'ANMF')
    at+=8+n+(n&1)
  return None if image else BAD
def jpeg(d):
  at=2
  while True:
    while at<len(d) and d[at]!=0xff: at+=1
    while at<len(d) and d[at]==0xff: at+=1
    if at>=len(d): return CUT
    mark=d[at]; at+=1
    if mark==0xd8 or mark==0x01 or 0xd0<=mark<=0xd7: continue
    if mark==0xd9: return BAD
    if at+2>len(d): return CUT
    n=struct.unpack('>H',d[at:at+2])[0]
    if n<2: return BAD
    if at+n>len(d): return CUT
    if mark==0xda: return None
    at+=n
def problem(d):
  if d[:8]==b'\x89PNG\r\n\x1a\n': return png(d)
  if d[:4]==b'RIFF' and d[8:12]==b'WEBP': return webp(d)
  if d[:3]==b'\xff\xd8\xff': return jpeg(d)
  return None
for i,name in enumerate(sys.argv[4:]):
  with open(os.path.join(sys.argv[2],name),'rb') as f: why=problem(memoryview(f.read()))
  if why:
    print('%d\t%s'%(i,why)); sys.exit(3)
)PY";

// The exit status of the program when it found a broken image.
inline constexpr int BROKEN_IMAGE_EXIT = 3;

// The first broken image the program reported.
struct Broken_Image {
    std::size_t index = 0;  // into the names it was given
    std::string problem;
};

// The report of a run that ended with BROKEN_IMAGE_EXIT and wrote one; none
// for any other run (a run that failed otherwise, or a stand-in python3).
std::optional<Broken_Image> broken_image_of(const Process_Result& run);

}  // namespace inkloom::classic

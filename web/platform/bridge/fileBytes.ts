export type SaveFileData = Uint8Array | ArrayBuffer | string | Blob;

export const UNSUPPORTED_DATA = 'Formato de datos no soportado';

function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text.replace(/\s+/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The bytes of what a caller wants saved: bytes, a data URL, plain text or a blob. */
export async function toFileBytes(data: SaveFileData): Promise<Uint8Array> {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (typeof data === 'string') {
    const at = data.indexOf('base64,');
    if (at >= 0) return base64ToBytes(data.slice(at + 'base64,'.length));
    return new TextEncoder().encode(data);
  }
  if (typeof Blob !== 'undefined' && data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
  throw new Error(UNSUPPORTED_DATA);
}

// The paired device's credentials, encrypted at rest: AES-GCM under a key that WebCrypto made
// non-extractable and IndexedDB keeps. Web storage holds only the ciphertexts, so neither the
// secret nor the id can be read back without this page's key.

export const DEVICE_SECRET_KEY = 'cx.device.secret.v1';
export const DEVICE_ID_KEY = 'cx.device.id.v1';

const KEY_DB = 'cx.device.keys';
const KEY_STORE = 'keys';
const KEY_NAME = 'credentials';

function openKeyDb(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(KEY_DB, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(KEY_STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB no disponible'));
  });
}

function inStore<T>(mode: IDBTransactionMode, act: (store: IDBObjectStore) => IDBRequest): Promise<T> {
  return openKeyDb().then(
    (db) =>
      new Promise<T>((resolve, reject) => {
        const tx = db.transaction(KEY_STORE, mode);
        const request = act(tx.objectStore(KEY_STORE));
        tx.oncomplete = () => {
          db.close();
          resolve(request.result as T);
        };
        tx.onerror = () => {
          db.close();
          reject(tx.error ?? new Error('IndexedDB falló'));
        };
      }),
  );
}

async function storedKey(): Promise<CryptoKey | null> {
  return (await inStore<CryptoKey | undefined>('readonly', (s) => s.get(KEY_NAME))) ?? null;
}

async function keyForWriting(): Promise<CryptoKey> {
  const existing = await storedKey();
  if (existing) return existing;
  const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, [
    'encrypt',
    'decrypt',
  ]);
  await inStore('readwrite', (s) => s.put(key, KEY_NAME));
  return key;
}

const toBase64 = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes));
const fromBase64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

async function seal(key: CryptoKey, value: string): Promise<string> {
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const data = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(value));
  return JSON.stringify({ iv: toBase64(iv), data: toBase64(new Uint8Array(data)) });
}

async function open(key: CryptoKey, sealed: string): Promise<string> {
  const { iv, data } = JSON.parse(sealed) as { iv: string; data: string };
  const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: fromBase64(iv) }, key, fromBase64(data));
  return new TextDecoder().decode(plain);
}

/** The stored device secret, or null; a failure to read counts as none. */
export async function readDeviceSecret(): Promise<string | null> {
  try {
    const sealed = localStorage.getItem(DEVICE_SECRET_KEY);
    if (!sealed) return null;
    const key = await storedKey();
    return key ? await open(key, sealed) : null;
  } catch {
    return null;
  }
}

/**
 * Stores the secret and the id. A failure is logged without the values and thrown: a pairing
 * whose secret was not kept would start next time as the owner with no lock.
 */
export async function writeDeviceSecret(secret: string, deviceId: string): Promise<void> {
  try {
    const key = await keyForWriting();
    const [sealedSecret, sealedId] = await Promise.all([seal(key, secret), seal(key, deviceId)]);
    localStorage.setItem(DEVICE_SECRET_KEY, sealedSecret);
    localStorage.setItem(DEVICE_ID_KEY, sealedId);
  } catch (cause) {
    console.error('[deviceStorage] writeDeviceSecret failed', (cause as Error)?.name ?? 'Error');
    localStorage.removeItem(DEVICE_SECRET_KEY);
    localStorage.removeItem(DEVICE_ID_KEY);
    throw new Error('No se pudo guardar la credencial del dispositivo en este navegador.');
  }
}

/** Removes both credentials and their key; a failure is ignored. */
export async function clearDeviceSecret(): Promise<void> {
  try {
    localStorage.removeItem(DEVICE_SECRET_KEY);
    localStorage.removeItem(DEVICE_ID_KEY);
  } catch {
    // nothing to do: storage is gone already
  }
  try {
    await inStore('readwrite', (s) => s.delete(KEY_NAME));
  } catch {
    // the key store may not exist
  }
}

// The archive's data: documents and shelves of the signed-in user and the active farm, and their
// files in the private bucket `documents`, each under "<user id>/<document id>/<ms>.<extension>".
import { supabase } from '@/core/supabase';
import { checkMissingHacienda, getServiceContext, haciendaScope, withHacienda } from '@/core/serviceContext';
import { fileExtension } from './documentExpiry';
import type { DocumentRecord, DocumentShelf, UploadFile } from './documentTypes';

export const DOCUMENTS_BUCKET = 'documents';
const SIGNED_URL_SECONDS = 3600;

const DOCUMENT_COLUMNS = [
  'id',
  'title',
  'description',
  'shelf_id',
  'type',
  'expiry_date',
  'alarm_days',
  'spine_color',
  'spine_icon',
  'file_path',
  'file_name',
  'file_type',
  'file_size',
  'created_at',
] as const;
const SHELF_COLUMNS = ['id', 'label', 'description', 'color', 'icon', 'order', 'created_at'] as const;

function pick(source: object, columns: readonly string[]): Record<string, unknown> {
  const row: Record<string, unknown> = {};
  for (const column of columns) {
    const value = (source as Record<string, unknown>)[column];
    if (value !== undefined) row[column] = value;
  }
  return row;
}

export async function loadDocuments(): Promise<DocumentRecord[]> {
  try {
    const { userId, haciendaId } = await getServiceContext();
    const { data, error } = await withHacienda(
      supabase.from('documents').select('*').eq('user_id', userId),
      haciendaId,
    ).order('created_at', { ascending: false });
    if (error) throw error;
    return (data ?? []) as DocumentRecord[];
  } catch (error) {
    // The archive says it could not be read; an empty list would read as no documents.
    console.error('Error loading documents:', error);
    throw error;
  }
}

export async function loadDocumentShelves(): Promise<DocumentShelf[]> {
  try {
    const { userId, haciendaId } = await getServiceContext();
    const { data, error } = await withHacienda(
      supabase.from('document_shelves').select('*').eq('user_id', userId),
      haciendaId,
    )
      .order('order', { ascending: true })
      .order('created_at', { ascending: true });
    if (error) throw error;
    return (data ?? []) as DocumentShelf[];
  } catch (error) {
    console.error('Error loading shelves:', error);
    throw error;
  }
}

export async function saveDocumentRecord(doc: DocumentRecord): Promise<DocumentRecord> {
  const { userId, haciendaId } = await getServiceContext();
  const now = new Date().toISOString();
  const row = {
    ...pick(doc, DOCUMENT_COLUMNS),
    user_id: userId,
    ...haciendaScope(haciendaId),
    updated_at: now,
    ...(doc.id ? {} : { id: crypto.randomUUID(), created_at: now }),
  };
  const { data, error } = await supabase.from('documents').upsert(row).select();
  if (error) throw error;
  const saved = (data as DocumentRecord[] | null)?.[0];
  if (!saved) throw new Error('No se pudo guardar el documento');
  return saved;
}

export async function saveDocumentShelf(shelf: DocumentShelf): Promise<DocumentShelf> {
  const { userId, haciendaId } = await getServiceContext();
  const row = {
    ...pick(shelf, SHELF_COLUMNS),
    user_id: userId,
    ...haciendaScope(haciendaId),
    ...(shelf.id ? {} : { id: crypto.randomUUID(), created_at: new Date().toISOString() }),
  };
  const { data, error } = await supabase.from('document_shelves').upsert(row).select();
  if (error) throw error;
  const saved = (data as DocumentShelf[] | null)?.[0];
  if (!saved) throw new Error('No se pudo guardar el estante');
  return saved;
}

/** Removes files of the bucket; a failure, or a file already gone, is only logged. */
async function removeDocumentFiles(paths: string[]): Promise<void> {
  if (paths.length === 0) return;
  try {
    const { data, error } = await supabase.storage.from(DOCUMENTS_BUCKET).remove(paths);
    if (error) throw error;
    const removed = new Set((data ?? []).map((object) => object.name));
    const missing = paths.filter((path) => !removed.has(path));
    if (missing.length > 0) throw new Error(`Archivo no encontrado: ${missing.join(', ')}`);
  } catch (error) {
    console.error('Error deleting file:', error);
  }
}

// The row goes first and gives back its file's path, so a failed deletion never leaves a
// document pointing at a removed file.
export async function deleteDocumentRecord(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('documents').delete().eq('id', id).eq('user_id', userId),
    haciendaId,
  ).select('file_path');
  if (error) throw error;
  const paths = ((data ?? []) as { file_path: string | null }[])
    .map((row) => row.file_path)
    .filter((path): path is string => !!path);
  await removeDocumentFiles(paths);
}

/** Deletes the shelf and the documents on it in one transaction, then their files. */
export async function deleteDocumentShelf(id: string): Promise<void> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) checkMissingHacienda();
  const { data, error } = await supabase.rpc('delete_document_shelf', {
    p_shelf_id: id,
    p_hacienda_id: haciendaId,
  });
  if (error) throw error;
  await removeDocumentFiles(((data ?? []) as string[]).filter(Boolean));
}

// A path segment made from outside text keeps only safe characters, so the object always stays
// in "<user id>/<document id>/" whatever the file was called.
const safeSegment = (text: string, fallback: string, max: number) =>
  text.replace(/[^A-Za-z0-9_-]/g, '').slice(0, max) || fallback;

export function documentFilePath(
  userId: string,
  documentId: string,
  fileName: string,
  now = Date.now(),
): string {
  const extension = safeSegment(fileExtension(fileName), 'bin', 16);
  return `${userId}/${safeSegment(documentId, 'documento', 64)}/${now}.${extension}`;
}

export async function uploadDocumentFile(file: UploadFile, documentId: string): Promise<string> {
  const { userId } = await getServiceContext();
  const path = documentFilePath(userId, documentId, file.name);
  const { error } = await supabase.storage
    .from(DOCUMENTS_BUCKET)
    .upload(path, file, { cacheControl: '3600', upsert: true });
  if (error) throw error;
  return path;
}

export async function getDocumentFileUrl(path: string): Promise<string> {
  const { data, error } = await supabase.storage
    .from(DOCUMENTS_BUCKET)
    .createSignedUrl(path, SIGNED_URL_SECONDS);
  if (error) throw error;
  return data.signedUrl;
}

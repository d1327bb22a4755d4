import { sessionEnded } from '@/ui/notices/failureText';
import { confirmUser } from './hacienda/haciendaRemote';

/**
 * The id of the user the server confirms as signed in. A check that could not reach the server
 * fails with that cause (read as a lost connection), and only a server that knows nobody fails as
 * an ended session, so a save made offline never says the farmer was signed out.
 */
export async function requireSignedInUserId(): Promise<string> {
  const user = await confirmUser();
  if (!user) throw sessionEnded();
  return user.id;
}

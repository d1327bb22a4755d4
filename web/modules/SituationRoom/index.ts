// What the dashboard shares: the settings dialog's section for what each user's dashboard shows.
export { SituationRoomSettings } from './settings/SituationRoomSettings';
